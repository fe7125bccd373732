#pragma once
// The lines of a "get_replies" answer, read into replies once; the reply
// synchronisation and the histories work on what this gives.
//
// A reply line needs four fields and a reply id that is a positive decimal integer;
// other lines are skipped: they go neither into a history nor into ReplyList. The
// reply's contact id is read by its leading decimal digits, the same way wherever a
// reply is matched to its contact.

#include "core/replydata.h"
#include "protocol/answerlines.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

struct ReplyLine {
    QString key;          // the reply's id as sent: its key in ReplyList
    ReplyData reply;      // the four fields as sent
    qint32 contactId = 0; // the leading digits of the contact field
};
using ReplyAnswer = std::vector<ReplyLine>;

// Every reply line of the answer, in answer order.
ReplyAnswer ReadReplyAnswer(const AnswerLines &lines);
// The reply one line holds, or none for a line that is skipped.
std::optional<ReplyLine> ReadReplyLine(const QString &line);

// The contact id of a reply's third field: its leading decimal digits, 0 when there
// are none or they do not fit.
qint32 LeadingContactId(QStringView field);
