/*
 * Wraps a MessageCenterPage as a page of the main window. The inner page fills the whole frame,
 * and the methods here pass their calls straight on to it, SaveLastPreset by way of its contact
 * lists. One call goes the other way: the inner page's refresh is led back to the main window.
 */
#include "tframemessagecenter.h"

#include "ui/messagecenter/contactlistactions.h"
#include "ui/messagecenter/messagecenterpage.h"
#include "ui/tformmain.h"

#include <QVBoxLayout>

TFrameMessageCenter::TFrameMessageCenter(UiContext &context, QWidget *parent)
    : TFrameCustomPage(parent), m_page(new MessageCenterPage(context, this))
{
    setObjectName(QStringLiteral("FrameMessageCenter"));
    setMinimumWidth(570);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // Refresh shares the main window's guard with the reply timer.
    m_page->setRefreshReplies([this] {
        // The window is looked up at each refresh, not at construction, when the frame may not yet
        // be inside it. Under another top-level window the cast gives null and nothing happens.
        if (auto *main = qobject_cast<TFormMain *>(window()))
            main->RefreshReplies();
    });
}

void TFrameMessageCenter::SetUpPage()
{
    m_page->SetUpPage();
}

void TFrameMessageCenter::ClearTree()
{
    m_page->ClearTree();
}

void TFrameMessageCenter::RebuildTree()
{
    m_page->RebuildTree();
}

void TFrameMessageCenter::RefreshAfterSignIn()
{
    m_page->RefreshAfterSignIn();
}

void TFrameMessageCenter::SetPlusAccount(bool plus)
{
    m_page->SetPlusAccount(plus);
}

QString TFrameMessageCenter::filterText() const
{
    return m_page->filterText();
}

void TFrameMessageCenter::SaveLastPreset()
{
    m_page->contactLists()->SaveLastPreset();
}

void TFrameMessageCenter::UpdateAccountLabels()
{
    m_page->UpdateAccountLabels();
}

void TFrameMessageCenter::ShowConversation(ContactData &contact)
{
    m_page->ShowConversation(contact);
}

bool TFrameMessageCenter::adjustHint(HintInfo *info)
{
    return m_page->adjustHint(info);
}
