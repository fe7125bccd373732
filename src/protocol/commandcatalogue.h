#pragma once
// Builds every command the program sends, with its keys in the order the service
// expects. "id" is always the account id and "sequence" the session token.

#include "protocol/queueprocessorcommand.h"

#include <QList>

class Session;

namespace Commands {

// "4,17,9": the recipients of a message.
QString joinIds(const QList<qint32> &ids);
// "4,17,9,": the several-at-once form of deletions and moves.
QString idList(const QList<qint32> &ids);

QueueProcessorCommand checkUpdates(const Session &s);
QueueProcessorCommand login(const Session &s, const QString &login, const QString &password,
                            const QString &sequence);
QueueProcessorCommand getBalance(const Session &s);
QueueProcessorCommand getCountry(const Session &s);
QueueProcessorCommand getGroups(const Session &s);
QueueProcessorCommand getContacts(const Session &s);
QueueProcessorCommand getReplies(const Session &s, bool all);
QueueProcessorCommand exdata(const Session &s);
QueueProcessorCommand exdataSave(const Session &s, bool forwardReplies,
                                 const QString &repliesNumber, bool incomingAll,
                                 bool emailOnResponse);
QueueProcessorCommand banner(const Session &s, qint32 bannerId);
QueueProcessorCommand sendSms(const Session &s, const QList<qint32> &recipients,
                              const QString &text);
QueueProcessorCommand addContact(const Session &s, qint32 groupId, const QString &name,
                                 const QString &tel, qint32 countryId, bool blocked);
QueueProcessorCommand editContact(const Session &s, const QString &name, qint32 groupId,
                                  const QString &tel, qint32 countryId, bool blocked,
                                  qint32 contactId);
// contactIds: one id, or idList() of several.
QueueProcessorCommand delContact(const Session &s, const QString &contactIds);
QueueProcessorCommand addGroup(const Session &s, const QString &groupName, qint32 parent);
QueueProcessorCommand editGroup(const Session &s, const QString &groupName, qint32 groupId,
                                qint32 parent);
// groupIds: one id (0 clears the whole list), or idList() of several.
QueueProcessorCommand delGroup(const Session &s, const QString &groupIds);
QueueProcessorCommand moveContact(const Session &s, const QString &contactIds, qint32 newGroupId);
QueueProcessorCommand moveGroup(const Session &s, const QString &groupIds, qint32 newGroupId);
QueueProcessorCommand editUser(const Session &s, const QString &password,
                               const QString &newPassword);

} // namespace Commands
