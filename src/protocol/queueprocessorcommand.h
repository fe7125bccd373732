#pragma once
// One server command: its name, the request body being built, and after it has
// been performed the result code and the answer's data lines.

#include "core/codepage.h"
#include "protocol/answerlines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QueueProcessorCommand
{
public:
    QueueProcessorCommand(const QString &name, const CodePage &codePage)
        : name(name), m_codePage(codePage)
    {
    }

    QString name;
    // key=Base64 pairs joined by "&"; nothing is percent-encoded.
    QByteArray parameters;
    AnswerLines lines;
    QString result;

    const CodePage &codePage() const { return m_codePage; }

    // True when the command could not be delivered: the result is then the request
    // body itself and there are no lines.
    bool undelivered() const
    {
        return lines.isEmpty() && !parameters.isEmpty() &&
               result == QString::fromLatin1(parameters);
    }

private:
    CodePage m_codePage;
};

// Appends "key=" and the Base64 text of the value in the code page, after "&" when
// the body already holds a pair.
void AddCommandParam(QueueProcessorCommand &command, const char *key, const QString &value);
