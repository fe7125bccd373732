<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>AccessibleContactNode</name>
    <message>
        <source>unread reply</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddressBookEditing</name>
    <message>
        <source>&amp;Add new contact...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new &amp;group...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddressBookEditor</name>
    <message>
        <source>OvikClient Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to clear contact list?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove Group (%1)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove Contact (%1)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove %1 elements?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BannerHintWindow</name>
    <message>
        <source>Target</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComposerPanel</name>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Character count:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  SMS left to send:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Broadcast messages count:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Reply-to-Ovik: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account Features</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 character will arrive as &quot;?&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 characters will arrive as &quot;?&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComposerRules</name>
    <message>
        <source> (%1 messages will be sent)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactListActions</name>
    <message>
        <source>Load...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append to contact list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export contact list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import contact list CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export contact list CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import contact list vCard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export contact list vCard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactListFile</name>
    <message>
        <source>The file is not a well-formed XML document. No contact was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the file holds fewer than the four fields Name,Country,Phone,Block. No contact was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds no vCard. No contact was imported.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactListTransfer</name>
    <message>
        <source>%1 %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

%1 of %2 contacts were added, %3 were not.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped: %1 of %2 contacts were added to %3, %4 were not.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added 1 contact to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added %1 contacts to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 was already in the address book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 were already in the address book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 number was not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 numbers were not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 had no phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 had no phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not open file for writing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactTreeModel</name>
    <message>
        <source>Root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactsHintWindow</name>
    <message>
        <source>Country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactsPanel</name>
    <message>
        <source>Use SHIFT or CTRL keys to select
multiple contacts to delete or
move to group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Check user(s) to send SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter name or phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait while loading...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlPanelControls</name>
    <message>
        <source>Do not run at Windows startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run at Windows startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not run at system startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run at system startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> General Options </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autosave last &amp;Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autosave last &amp;message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Window always on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button [&amp;X] minimize to tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize replies every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable sound notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep OvikClient updated to the newest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send email when receive a response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Security Options </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Change password...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward replies to my cell phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow numbers not in my contact list to message me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Other Settings </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;all shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add shortcut on &amp;desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add shortcut to &amp;Start Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add shortcut to &amp;Programs Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Connection properties...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Welcome dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popup Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &apos;Lost connection&apos; window popup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &apos;Message sent&apos; window popup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &apos;Message not sent&apos; window popup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize replies every, minutes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversationDocument</name>
    <message>
        <source>Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please purchase the Reply-to-Ovik to see %1s reply.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purchase now at:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DamagedFileNotice</name>
    <message>
        <source>OvikClient found %1 damaged or unreadable:
%2
It could not be moved aside, so OvikClient leaves it as it is and does not write it.
Everything that could be read from it is used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OvikClient found %1 damaged or unreadable:
%2
It is kept unchanged as
%3
Everything that could be read from it is used.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>OvikClient cannot tell where your application data belongs. It keeps its settings and message histories in its own folder %1 instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 for OvikClient&apos;s settings and message histories cannot be created. OvikClient keeps them in its own folder %2 instead.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FreedesktopIntegration</name>
    <message>
        <source>Could not remove %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not set the permissions of %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FreedesktopNotifications</name>
    <message>
        <source>Show conversation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HintWindow</name>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportPreviewModel</name>
    <message>
        <source>duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a valid number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeychainPasswordStore</name>
    <message>
        <source>The password store did not answer within %1 ms.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageCenterMenus</name>
    <message>
        <source>Load Message...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Message Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add new contact...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new &amp;group...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import contact list XML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export contact list XML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import contact list CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export contact list CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import contact list vCard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export contact list vCard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageFile</name>
    <message>
        <source>The file is too large for a message.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageHistory</name>
    <message>
        <source>a message history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file keeps its earlier messages; the new ones are shown until OvikClient ends. Histories that fail to save later in this run are not reported again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder for the message histories cannot be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other damaged histories found in this run are kept the same way without a further notice.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageMemo</name>
    <message>
        <source>No suggestions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to dictionary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check spelling</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageText</name>
    <message>
        <source>You have been disconnected because another user sign in with your login. Please relogin and change password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not connect to remote server. Please check connection setting of OvikClient.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This account is suspended. Please contact administrator to activate account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong password. Please enter a valid password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service of getting replies is disabled. You can enable it by purchasing the cost of it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your message was sent successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not send SMS now. Please try later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your sms limit has finished.
Increase your sms balance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service of mass sending is disabled. You can enable it by purchasing the cost of it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To send one message to this many recipients, you must purchase a OvikClient Broadcast Add-on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can send a message only to a one recipient.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have the newest version of OvikClient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving information about user balance...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving information about countries...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving groups...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving contacts...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving replies...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending message...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating new contact...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appending contacts...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing contact...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting contact...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting selected elements...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating new group...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing group...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting group...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clearing contact list...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving element(s)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing password...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OvikSettings</name>
    <message>
        <source>the settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file keeps what it held before, so the changes of this run are lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the settings file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OwnerDrawnMenuStyle</name>
    <message>
        <source>(Plus Only)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgramDialogs</name>
    <message>
        <source>Export contact list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import contact list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML Files (*.xml)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV Files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vCard Files (*.vcf)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecipientPresets</name>
    <message>
        <source>Presets list is emptry.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveFailureNotice</name>
    <message>
        <source>OvikClient could not save %1 to the file %2: %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPasswords</name>
    <message>
        <source>No password store is set up.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormAddContact</name>
    <message>
        <source>Select country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter area/provider + number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To add a contact, fill out all the fields below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter contact name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block replies from this contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a valid number for %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormChangePassword</name>
    <message>
        <source>Change Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords do not match!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormGroup</name>
    <message>
        <source>Group name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit group</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormImportContacts</name>
    <message>
        <source>Import contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These contacts will be added to the address book. Nothing is sent before you press Import.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Into group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default country:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name column:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone column:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import duplicates as well</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import numbers that are not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 contact will be added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 contacts will be added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already in the address book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not a valid number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 without a phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import duplicates as well (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import numbers that are not valid (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormInternetOptions</name>
    <message>
        <source>Internet Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Use proxy server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use &amp;authentication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormLogin</name>
    <message>
        <source>Save password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Connection properties...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show user list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you want to create new user, please click the button below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password store of this computer cannot be reached, so OvikClient cannot keep saved passwords. Please type your password each time you sign in.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>About OvikClient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to exit OvikClient?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit OvikClient?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormPresets</name>
    <message>
        <source>OvikClient Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove Preset (%1)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presets:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormProgress</name>
    <message>
        <source>Processing command...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormSavePresets</name>
    <message>
        <source>Save Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormWelcome</name>
    <message>
        <source>Welcome to OvikClient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to OvikClient </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To begin using OvikClient, follow these simple steps:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once logged in, add and select contacts to send your message to. Send your message! Contacts can reply by including your username in their message: @username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete all fields and click &quot;Register&quot; or &quot;Sign In&quot; to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFrameControlPanel</name>
    <message>
        <source>OvikClient could not be set to run at startup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OvikClient could not be kept from running at startup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OvikClient could not create its shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFrameHome</name>
    <message>
        <source>List of supported countries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thank you for choosing OvikClient!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>OvikClient Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRichEditURL</name>
    <message>
        <source>Conversation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayPresence</name>
    <message>
        <source>Show OvikClient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit OvikClient</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>New version %1 of OvikClient is available.<byte value="xd"/>
Do you want to update now?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowFeedback</name>
    <message>
        <source>OvikClient cannot open the page without showing its address to other users of this computer:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
