#pragma once
// A PasswordStore kept in memory for tests that do not need the desktop's keyring; it
// can play an unreachable store or one that refuses writes.

#include "settings/passwordstore.h"

#include <QMap>
#include <QString>
#include <QStringList>

class MemoryPasswordStore : public PasswordStore
{
public:
    bool isAvailable() override;
    Result readPassword(const QString &name, QString &password) override;
    Result writePassword(const QString &name, const QString &password) override;
    Result removePassword(const QString &name) override;
    QString lastError() const override { return m_lastError; }

    // The entries by name.
    QMap<QString, QString> entries;
    // Every call after isAvailable() as one line: "read:<name>", "write:<name>",
    // "remove:<name>".
    QStringList calls;
    // When false every call reports Unavailable.
    bool available = true;
    // When true writes report Failed.
    bool failWrites = false;

private:
    Result fail(Result result, const QString &why);

    QString m_lastError;
};
