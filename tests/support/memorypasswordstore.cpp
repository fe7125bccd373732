/*
 * Holds passwords in a map and plays the failures a test switches on. Each read, write or remove
 * is logged first, then checked against the switches, and only then touches the entries, so
 * refused calls appear in the log too. A refusal sets the error text, and a call that passes the
 * switches clears it.
 */
#include "support/memorypasswordstore.h"

bool MemoryPasswordStore::isAvailable()
{
    if (!available)
        fail(Result::Unavailable, QStringLiteral("The memory store plays an absent store."));
    return available;
}

PasswordStore::Result MemoryPasswordStore::readPassword(const QString &name, QString &password)
{
    calls << QStringLiteral("read:") + name;
    if (!available)
        return fail(Result::Unavailable, QStringLiteral("No store."));
    m_lastError.clear();
    const auto it = entries.constFind(name);
    // A missing entry leaves the caller's password untouched and the error text empty.
    if (it == entries.cend())
        return Result::NotFound;
    password = it.value();
    return Result::Done;
}

PasswordStore::Result MemoryPasswordStore::writePassword(const QString &name,
                                                         const QString &password)
{
    calls << QStringLiteral("write:") + name;
    if (!available)
        return fail(Result::Unavailable, QStringLiteral("No store."));
    // Refused before the insert, so an earlier password under this name survives.
    if (failWrites)
        return fail(Result::Failed, QStringLiteral("Writes refused."));
    m_lastError.clear();
    entries.insert(name, password);
    return Result::Done;
}

PasswordStore::Result MemoryPasswordStore::removePassword(const QString &name)
{
    calls << QStringLiteral("remove:") + name;
    if (!available)
        return fail(Result::Unavailable, QStringLiteral("No store."));
    m_lastError.clear();
    return entries.remove(name) ? Result::Done : Result::NotFound;
}

PasswordStore::Result MemoryPasswordStore::fail(Result result, const QString &why)
{
    m_lastError = why;
    return result;
}
