/*
 * Builds the commands for the service, each a name with named parameters, and sends none of them.
 * A caller passes the returned command to the command channel and reads the result code and lines
 * from it afterwards, as SendFlow does with sendSms and getBalance. The builders read the session
 * but do not change it, and check no argument: ranges, blank texts and duplicate ids are the
 * caller's concern. The parameter names are part of what the service receives, so their uneven
 * spelling has to stay.
 */
#include "protocol/commandcatalogue.h"

#include "core/session.h"

namespace Commands {
namespace {

QString yesNo(bool value)
{
    // The commands carry flags as digits: getReplies with all = false sends "all" = "0", which is
    // what the periodic reply run asks for.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString number(qint32 value)
{
    return QString::number(value);
}

QueueProcessorCommand make(const Session &s, const char *name)
{
    // The session's code page is handed over with the name, before any parameter is added.
    // Commands that must not carry the account id start here instead of in withIdentity.
    return QueueProcessorCommand(QString::fromLatin1(name), s.codePage);
}

// Most commands open with the account id and the session token.
QueueProcessorCommand withIdentity(const Session &s, const char *name)
{
    QueueProcessorCommand command = make(s, name);
    AddCommandParam(command, "id", s.UserId);
    AddCommandParam(command, "sequence", s.SessionSequence);
    return command;
}

} // namespace

QString joinIds(const QList<qint32> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint32 id : ids)
        parts << number(id);
    // Separators stand only between the ids: 3 and 7 give "3,7", a single 3 gives "3", and an
    // empty list gives an empty text.
    return parts.join(QLatin1Char(','));
}

QString idList(const QList<qint32> &ids)
{
    // Unlike joinIds, this puts a comma after the last id as well: 3 and 7 give "3,7,". An empty
    // list still gives an empty text, so the two differ as soon as there is one id.
    QString text;
    for (qint32 id : ids)
        text += number(id) + QLatin1Char(',');
    return text;
}

QueueProcessorCommand checkUpdates(const Session &s)
{
    QueueProcessorCommand command = withIdentity(s, "check_updates");
    AddCommandParam(command, "version", s.AppVersion);
    return command;
}

QueueProcessorCommand login(const Session &s, const QString &login, const QString &password,
                            const QString &sequence)
{
    QueueProcessorCommand command = make(s, "login");
    AddCommandParam(command, "login", login);
    AddCommandParam(command, "password", password);
    // The sequence comes from the caller here, not from s.SessionSequence as in the other
    // commands, and no account id goes with it.
    AddCommandParam(command, "sequence", sequence);
    AddCommandParam(command, "version", s.AppVersion);
    return command;
}

QueueProcessorCommand getBalance(const Session &s)
{
    return withIdentity(s, "get_balance");
}

QueueProcessorCommand getCountry(const Session &s)
{
    QueueProcessorCommand command = make(s, "get_country");
    // Only the session token goes along, without the account id; exdata and banner are built the
    // same way.
    AddCommandParam(command, "sequence", s.SessionSequence);
    return command;
}

QueueProcessorCommand getGroups(const Session &s)
{
    return withIdentity(s, "get_groups");
}

QueueProcessorCommand getContacts(const Session &s)
{
    return withIdentity(s, "get_contacts");
}

QueueProcessorCommand getReplies(const Session &s, bool all)
{
    QueueProcessorCommand command = withIdentity(s, "get_replies");
    AddCommandParam(command, "all", yesNo(all));
    return command;
}

QueueProcessorCommand exdata(const Session &s)
{
    QueueProcessorCommand command = make(s, "exdata");
    AddCommandParam(command, "sequence", s.SessionSequence);
    return command;
}

QueueProcessorCommand exdataSave(const Session &s, bool forwardReplies,
                                 const QString &repliesNumber, bool incomingAll,
                                 bool emailOnResponse)
{
    QueueProcessorCommand command = withIdentity(s, "exdata_save");
    AddCommandParam(command, "forward_replies", yesNo(forwardReplies));
    AddCommandParam(command, "replies_number", repliesNumber);
    AddCommandParam(command, "incoming_all", yesNo(incomingAll));
    AddCommandParam(command, "email_on_response", yesNo(emailOnResponse));
    return command;
}

QueueProcessorCommand banner(const Session &s, qint32 bannerId)
{
    QueueProcessorCommand command = make(s, "banner");
    AddCommandParam(command, "sequence", s.SessionSequence);
    AddCommandParam(command, "banner_id", number(bannerId));
    return command;
}

QueueProcessorCommand sendSms(const Session &s, const QList<qint32> &recipients,
                              const QString &text)
{
    QueueProcessorCommand command = withIdentity(s, "send_sms");
    // The ids keep the order given and are not made unique here; SendFlow has already dropped
    // repeats and turned the line breaks of the text into CR LF.
    AddCommandParam(command, "recipients", joinIds(recipients));
    AddCommandParam(command, "from", s.UserLogin);
    AddCommandParam(command, "text", text);
    return command;
}

QueueProcessorCommand addContact(const Session &s, qint32 groupId, const QString &name,
                                 const QString &tel, qint32 countryId, bool blocked)
{
    QueueProcessorCommand command = withIdentity(s, "add_contact");
    AddCommandParam(command, "group_id", number(groupId));
    AddCommandParam(command, "name", name);
    AddCommandParam(command, "tel", tel);
    // Sent as an unsigned number, unlike the group id: a countryId of -1 goes out as 4294967295.
    // editContact does the same, so both commands write a country alike.
    AddCommandParam(command, "country", QString::number(quint32(countryId)));
    AddCommandParam(command, "block", yesNo(blocked));
    return command;
}

QueueProcessorCommand editContact(const Session &s, const QString &name, qint32 groupId,
                                  const QString &tel, qint32 countryId, bool blocked,
                                  qint32 contactId)
{
    QueueProcessorCommand command = withIdentity(s, "edit_contact");
    AddCommandParam(command, "name", name);
    AddCommandParam(command, "group_id", number(groupId));
    AddCommandParam(command, "tel", tel);
    AddCommandParam(command, "country", QString::number(quint32(countryId)));
    AddCommandParam(command, "block", yesNo(blocked));
    // The id of the one contact to change; the other parameters carry its complete new data, not
    // just what differs.
    AddCommandParam(command, "contact_id", number(contactId));
    return command;
}

QueueProcessorCommand delContact(const Session &s, const QString &contactIds)
{
    QueueProcessorCommand command = withIdentity(s, "del_contact");
    // The ids arrive as finished text and are passed on unaltered, so the caller decides on the
    // separators and one command can name several contacts. delGroup, moveContact and moveGroup
    // take their ids in the same way.
    AddCommandParam(command, "contact_id", contactIds);
    return command;
}

QueueProcessorCommand addGroup(const Session &s, const QString &groupName, qint32 parent)
{
    QueueProcessorCommand command = withIdentity(s, "add_group");
    AddCommandParam(command, "group_name", groupName);
    AddCommandParam(command, "parent", number(parent));
    return command;
}

QueueProcessorCommand editGroup(const Session &s, const QString &groupName, qint32 groupId,
                                qint32 parent)
{
    QueueProcessorCommand command = withIdentity(s, "edit_group");
    AddCommandParam(command, "group_name", groupName);
    // The group itself is "id_group" in this command but "group_id" in delGroup and moveGroup;
    // parent is a group id too, so the two numbers are easily swapped in a call.
    AddCommandParam(command, "id_group", number(groupId));
    AddCommandParam(command, "parent", number(parent));
    return command;
}

QueueProcessorCommand delGroup(const Session &s, const QString &groupIds)
{
    QueueProcessorCommand command = withIdentity(s, "del_group");
    AddCommandParam(command, "group_id", groupIds);
    return command;
}

QueueProcessorCommand moveContact(const Session &s, const QString &contactIds, qint32 newGroupId)
{
    QueueProcessorCommand command = withIdentity(s, "move_contact");
    AddCommandParam(command, "contact_id", contactIds);
    AddCommandParam(command, "new_group_id", number(newGroupId));
    return command;
}

QueueProcessorCommand moveGroup(const Session &s, const QString &groupIds, qint32 newGroupId)
{
    QueueProcessorCommand command = withIdentity(s, "move_group");
    AddCommandParam(command, "group_id", groupIds);
    // One target for all the groups named in groupIds; moveContact uses the same parameter name
    // for its target.
    AddCommandParam(command, "new_group_id", number(newGroupId));
    return command;
}

QueueProcessorCommand editUser(const Session &s, const QString &password,
                               const QString &newPassword)
{
    QueueProcessorCommand command = withIdentity(s, "edit_user");
    // Both passwords go out as given. Comparing them, or refusing an empty new one, is left to the
    // caller.
    AddCommandParam(command, "password", password);
    AddCommandParam(command, "newpsw", newPassword);
    return command;
}

} // namespace Commands
