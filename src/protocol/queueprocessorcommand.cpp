/*
 * Builds a request body pair by pair, so the order of calls is the order of keys.
 */
#include "protocol/queueprocessorcommand.h"

void AddCommandParam(QueueProcessorCommand &command, const char *key, const QString &value)
{
    if (!command.parameters.isEmpty())
        command.parameters += '&';
    // The key goes in unescaped, so it must contain no "&" or "=".
    command.parameters += key;
    command.parameters += '=';
    command.parameters += command.codePage().encodeBase64(value);
}
