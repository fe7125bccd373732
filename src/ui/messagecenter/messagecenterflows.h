#pragma once
// What the message center works with besides UiContext: the contact tree it shows
// and the history it reads, the flows its controls start, and the ports of its own.
// Made by start-up (and by the tests' wiring), which owns every piece; the page only
// hosts the flows while it exists.

class AddressBookEditor;
class Clock;
class ContactListTransfer;
class ContactTreeModel;
class FileDialogs;
class MessageHistory;
class RecipientPresets;
class ReplySync;
class SendFlow;

struct MessageCenterFlows {
    // The contact tree, made once: the flows change it, the page shows it.
    ContactTreeModel &contactTree;
    MessageHistory &history;
    // Send, the editing of the address book, the presets and the contact list files.
    SendFlow &send;
    AddressBookEditor &editor;
    RecipientPresets &presets;
    ContactListTransfer &transfer;
    // The message files' questions, and the time of day the conversation is shown at.
    FileDialogs &fileDialogs;
    Clock &clock;
    // The periodic reply synchronisation, run by Refresh where there is no main
    // window; null where a test does without it.
    ReplySync *replySync = nullptr;
};
