#pragma once
// The message center page of the main window: holds the message center's contents
// (conversation, composer, contact tree) and answers the main window's and the
// sign-in flow's calls for them.

#include "ui/widgets/tframecustompage.h"
#include "ui/uicontext.h"

class MessageCenterPage;
struct ContactData;
struct HintInfo;

class TFrameMessageCenter : public TFrameCustomPage
{
    Q_OBJECT

public:
    TFrameMessageCenter(UiContext &context, QWidget *parent = nullptr);

    // Builds the page's contents from the session once the main window exists.
    void SetUpPage();
    // The contact tree: emptied before the lists are read again, rebuilt afterwards.
    void ClearTree();
    void RebuildTree();
    // After a new sign-in: rebuild the tree, re-apply the last preset, restore the
    // unsent message.
    void RefreshAfterSignIn();
    // The contact-list CSV items are for Plus accounts.
    void SetPlusAccount(bool plus);
    // The text of the contact filter box; the last preset is kept only without one.
    QString filterText() const;
    // Keeps the current recipients as the current user's "<last preset>".
    void SaveLastPreset();
    // The balance labels under the message box.
    void UpdateAccountLabels();
    void ShowConversation(ContactData &contact);
    // The hint for a control of this page (the contact tree, the information
    // picture); false when the page has nothing to say about it.
    bool adjustHint(HintInfo *info);

    MessageCenterPage *page() const { return m_page; }

private:
    MessageCenterPage *m_page;
};
