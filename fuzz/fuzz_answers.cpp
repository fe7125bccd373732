// Any bytes as a service answer: cut into lines, then through every reader of the
// address book and the replies.

#include "addressbook/answerreaders.h"
#include "core/session.h"
#include "messaging/messagehistory.h"
#include "protocol/commandchannel.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = SplitAnswerLines(text);

    Session session;
    session.codePage = CodePage(1252);
    MessageHistory history(session, [] { return quint32(1000); });
    ReadBalance(session, lines);
    ReadCountries(session, lines);
    ReadGroups(session, lines);
    ReadContacts(session, lines, {});
    history.ReadReplies(lines);
    history.AddReplies(lines, MessageHistory::ReplyText::AsReceived);
    return 0;
}
