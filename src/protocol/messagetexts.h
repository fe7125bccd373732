#pragma once
// Every text the program shows for a command's result, in one place.

#include <QLatin1String>

namespace MessageText {
inline constexpr QLatin1String LostSession{
    "You have been disconnected because another user sign in with your login. Please "
    "relogin and change password."};
inline constexpr QLatin1String Connection{
    "Can not connect to remote server. Please check connection setting of OvikClient."};
inline constexpr QLatin1String Suspended{
    "This account is suspended. Please contact administrator to activate account."};
inline constexpr QLatin1String WrongPassword{"Wrong password. Please enter a valid password."};
inline constexpr QLatin1String RepliesDisabled{
    "The service of getting replies is disabled. You can enable it by purchasing the cost of "
    "it."};
inline constexpr QLatin1String ConnectionProblemsTitle{"Connection Problems"};
inline constexpr QLatin1String MessageSent{"Your message was sent successfully."};
inline constexpr QLatin1String MessageNotSent{"Can not send SMS now. Please try later."};
inline constexpr QLatin1String SmsLimitOut{
    "Your sms limit has finished.\nIncrease your sms balance."};
inline constexpr QLatin1String MassSendingDisabled{
    "The service of mass sending is disabled. You can enable it by purchasing the cost of it."};
inline constexpr QLatin1String TooManyRecipients{
    "To send one message to this many recipients, you must purchase a OvikClient Broadcast "
    "Add-on."};
inline constexpr QLatin1String MustBeOneRecipient{
    "You can send a message only to a one recipient."};
inline constexpr QLatin1String NewestVersion{"You have the newest version of OvikClient"};
inline constexpr QLatin1String NoUpdatesCaption{"No updates"};
inline constexpr QLatin1String UpdateFoundCaption{"Update found"};

// Busy texts.
inline constexpr QLatin1String BusyCheckingUpdates{"Checking for Updates..."};
inline constexpr QLatin1String BusyLoading{"Loading..."};
inline constexpr QLatin1String BusyBalance{"Receiving information about user balance..."};
inline constexpr QLatin1String BusyCountries{"Receiving information about countries..."};
inline constexpr QLatin1String BusyGroups{"Receiving groups..."};
inline constexpr QLatin1String BusyContacts{"Receiving contacts..."};
inline constexpr QLatin1String BusyReplies{"Receiving replies..."};
inline constexpr QLatin1String BusySending{"Sending message..."};
inline constexpr QLatin1String BusyCreatingContact{"Creating new contact..."};
inline constexpr QLatin1String BusyAppendingContacts{"Appending contacts..."};
inline constexpr QLatin1String BusyEditingContact{"Editing contact..."};
inline constexpr QLatin1String BusyDeletingContact{"Deleting contact..."};
inline constexpr QLatin1String BusyDeletingSelected{"Deleting selected elements..."};
inline constexpr QLatin1String BusyCreatingGroup{"Creating new group..."};
inline constexpr QLatin1String BusyEditingGroup{"Editing group..."};
inline constexpr QLatin1String BusyDeletingGroup{"Deleting group..."};
inline constexpr QLatin1String BusyClearingList{"Clearing contact list..."};
inline constexpr QLatin1String BusyMoving{"Moving element(s)..."};
inline constexpr QLatin1String BusyChangingPassword{"Changing password..."};
} // namespace MessageText
