/*
 * Answers the reply notifications for the main window: whether the user is working in it, and
 * bringing it up on one contact's conversation. ShowReplyContact first raises the window, then has
 * the tool bar switch to the message center, and last selects the contact by its id. The contact
 * record comes from the session, while its place in the tree comes from the model.
 */
#include "ui/replynotificationwindow.h"

#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "ui/messagecenter/contactspanel.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/tformmain.h"
#include "ui/widgets/toolbar.h"
#include "ui/widgets/toolbardata.h"

ReplyNotificationWindow::ReplyNotificationWindow(Session &session, ContactTreeModel &contactTree,
                                                 TFormMain &window)
    : m_session(session), m_contactTree(contactTree), m_window(window)
{
}

bool ReplyNotificationWindow::mainWindowActive() const
{
    // A minimized window still counts as visible in Qt, so it is tested for separately.
    return m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow();
}

void ReplyNotificationWindow::ShowReplyContact(qint32 contactId)
{
    // After the end of the desktop session the lists are gone.
    if (m_window.sessionReleased())
        return;
    m_window.showFromTray();
    showMessageCenter();
    selectContact(contactId);
}

void ReplyNotificationWindow::showMessageCenter()
{
    ToolBar *bar = m_window.pageToolBar();
    for (int i = 0; i < bar->count(); ++i) {
        const ToolBarData *data = bar->item(i).data;
        // The page is matched by its widget, not by a fixed index, so the order of the buttons may
        // change. Without a match the current page stays.
        if (data && data->page == m_window.frameMessageCenter()) {
            bar->selectItem(i);
            return;
        }
    }
}

void ReplyNotificationWindow::selectContact(qint32 contactId)
{
    // An id the session no longer knows ends here, with the window and the page already brought
    // up.
    ContactData *record = m_session.findContactById(contactId);
    if (!record)
        return;
    TFrameMessageCenter *page = m_window.frameMessageCenter();
    ContactTreeModel &model = m_contactTree;
    const QModelIndex node = model.FindContactNode(record);
    page->ShowConversation(*record);
    // A contact the search box hides has no node: its conversation is shown all the same.
    if (!node.isValid())
        return;
    ContactTreeView *tree = page->contacts()->tree();
    // This is not a mouse press, so the conversation is shown and the unread mark cleared by
    // explicit calls.
    tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    tree->scrollTo(node);
    tree->setFocus(Qt::OtherFocusReason);
    model.clearUnread(node);
}
