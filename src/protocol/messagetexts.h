/*
 * Keeps the user-visible texts as compile-time constants and puts off their translation until they
 * are read. QT_TRANSLATE_NOOP does nothing at run time: it yields the plain English literal and
 * marks it for Qt's extraction tool, so the table can be built before an application or a
 * translator exists. Converting an entry to a QString performs the lookup, with the English
 * literal as the key. The context "MessageText" is written in each macro and again in the lookup,
 * and the two must stay identical or translations are no longer found.
 */
#pragma once
// Every text the program shows for a command's result, in one place. Each is marked
// for translation here and translated where it is used, once the program's
// translation is loaded.

#include <QCoreApplication>
#include <QString>

namespace MessageText {
// One text of this table: the English source, shown translated.
struct Entry {
    // Not owned: it has to point at storage that outlives the entry, as the string literals below
    // do.
    const char *source;

    // Looked up afresh on each call, so a translator installed later affects the next call but not
    // a QString already taken. Without a matching translation the English source comes back.
    QString text() const { return QCoreApplication::translate("MessageText", source); }
    // Lets an entry be passed directly where a QString is expected; to call a QString method such
    // as arg(), go through text().
    operator QString() const { return text(); } // NOLINT(google-explicit-constructor)
};

// The adjacent literals join into one string, and that whole string is the lookup key. Rewording
// it, even to correct the grammar, detaches existing translations until they are updated too.
inline constexpr Entry LostSession{QT_TRANSLATE_NOOP(
    "MessageText",
    "You have been disconnected because another user sign in with your login. Please "
    "relogin and change password.")};
inline constexpr Entry Connection{QT_TRANSLATE_NOOP(
    "MessageText",
    "Can not connect to remote server. Please check connection setting of OvikClient.")};
inline constexpr Entry Suspended{QT_TRANSLATE_NOOP(
    "MessageText", "This account is suspended. Please contact administrator to activate account.")};
inline constexpr Entry WrongPassword{
    QT_TRANSLATE_NOOP("MessageText", "Wrong password. Please enter a valid password.")};
inline constexpr Entry RepliesDisabled{QT_TRANSLATE_NOOP(
    "MessageText",
    "The service of getting replies is disabled. You can enable it by purchasing the cost of "
    "it.")};
inline constexpr Entry ConnectionProblemsTitle{
    QT_TRANSLATE_NOOP("MessageText", "Connection Problems")};
inline constexpr Entry MessageSent{
    QT_TRANSLATE_NOOP("MessageText", "Your message was sent successfully.")};
inline constexpr Entry MessageNotSent{
    QT_TRANSLATE_NOOP("MessageText", "Can not send SMS now. Please try later.")};
// The \n is part of the key as well as a line break in the shown text, so a translation entry must
// have it in its source.
inline constexpr Entry SmsLimitOut{
    QT_TRANSLATE_NOOP("MessageText", "Your sms limit has finished.\nIncrease your sms balance.")};
inline constexpr Entry MassSendingDisabled{QT_TRANSLATE_NOOP(
    "MessageText",
    "The service of mass sending is disabled. You can enable it by purchasing the cost of it.")};
// The space that ends the first piece matters: "Broadcast " and "Add-on." join as "Broadcast
// Add-on.", and without it the words would run together.
inline constexpr Entry TooManyRecipients{QT_TRANSLATE_NOOP(
    "MessageText",
    "To send one message to this many recipients, you must purchase a OvikClient Broadcast "
    "Add-on.")};
inline constexpr Entry MustBeOneRecipient{
    QT_TRANSLATE_NOOP("MessageText", "You can send a message only to a one recipient.")};
inline constexpr Entry NewestVersion{
    QT_TRANSLATE_NOOP("MessageText", "You have the newest version of OvikClient")};
inline constexpr Entry NoUpdatesCaption{QT_TRANSLATE_NOOP("MessageText", "No updates")};
inline constexpr Entry UpdateFoundCaption{QT_TRANSLATE_NOOP("MessageText", "Update found")};

// Busy texts.
inline constexpr Entry BusyCheckingUpdates{
    QT_TRANSLATE_NOOP("MessageText", "Checking for Updates...")};
inline constexpr Entry BusyLoading{QT_TRANSLATE_NOOP("MessageText", "Loading...")};
inline constexpr Entry BusyBalance{
    QT_TRANSLATE_NOOP("MessageText", "Receiving information about user balance...")};
inline constexpr Entry BusyCountries{
    QT_TRANSLATE_NOOP("MessageText", "Receiving information about countries...")};
inline constexpr Entry BusyGroups{QT_TRANSLATE_NOOP("MessageText", "Receiving groups...")};
inline constexpr Entry BusyContacts{QT_TRANSLATE_NOOP("MessageText", "Receiving contacts...")};
inline constexpr Entry BusyReplies{QT_TRANSLATE_NOOP("MessageText", "Receiving replies...")};
inline constexpr Entry BusySending{QT_TRANSLATE_NOOP("MessageText", "Sending message...")};
inline constexpr Entry BusyCreatingContact{
    QT_TRANSLATE_NOOP("MessageText", "Creating new contact...")};
inline constexpr Entry BusyAppendingContacts{
    QT_TRANSLATE_NOOP("MessageText", "Appending contacts...")};
inline constexpr Entry BusyEditingContact{QT_TRANSLATE_NOOP("MessageText", "Editing contact...")};
inline constexpr Entry BusyDeletingContact{QT_TRANSLATE_NOOP("MessageText", "Deleting contact...")};
inline constexpr Entry BusyDeletingSelected{
    QT_TRANSLATE_NOOP("MessageText", "Deleting selected elements...")};
inline constexpr Entry BusyCreatingGroup{QT_TRANSLATE_NOOP("MessageText", "Creating new group...")};
inline constexpr Entry BusyEditingGroup{QT_TRANSLATE_NOOP("MessageText", "Editing group...")};
inline constexpr Entry BusyDeletingGroup{QT_TRANSLATE_NOOP("MessageText", "Deleting group...")};
inline constexpr Entry BusyClearingList{
    QT_TRANSLATE_NOOP("MessageText", "Clearing contact list...")};
// "(s)" covers one or several elements, because text() passes no count and so cannot select a
// plural form.
inline constexpr Entry BusyMoving{QT_TRANSLATE_NOOP("MessageText", "Moving element(s)...")};
inline constexpr Entry BusyChangingPassword{
    QT_TRANSLATE_NOOP("MessageText", "Changing password...")};
} // namespace MessageText
