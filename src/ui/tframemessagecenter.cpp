#include "tframemessagecenter.h"

TFrameMessageCenter::TFrameMessageCenter(UiContext &context, QWidget *parent)
    : TFrameCustomPage(parent), m_context(context)
{
    setObjectName(QStringLiteral("FrameMessageCenter"));
    setMinimumWidth(570);
}

void TFrameMessageCenter::SetUpPage() {}

void TFrameMessageCenter::ClearTree() {}

void TFrameMessageCenter::RebuildTree() {}

void TFrameMessageCenter::RefreshAfterSignIn() {}

void TFrameMessageCenter::SetPlusAccount(bool) {}

QString TFrameMessageCenter::filterText() const
{
    return {};
}

void TFrameMessageCenter::SaveLastPreset() {}

void TFrameMessageCenter::UpdateAccountLabels() {}

void TFrameMessageCenter::ShowConversation(ContactData &) {}

bool TFrameMessageCenter::adjustHint(HintInfo *)
{
    return false;
}
