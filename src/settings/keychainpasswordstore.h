#pragma once
// The password store of the desktop (Secret Service on Linux, the credential store on
// Windows) reached through QtKeychain. Never falls back to a plain file.

#include "settings/passwordstore.h"

#include <QString>

namespace QKeychain {
class Job;
}

class KeychainPasswordStore : public PasswordStore
{
public:
    // How long one call may wait for the store before it counts as unreachable.
    static constexpr int defaultTimeoutMs = 15000;

    // Entries are filed under the service name, one key per entry name.
    explicit KeychainPasswordStore(const QString &service = QStringLiteral("OvikClient"),
                                   int timeoutMs = defaultTimeoutMs);

    QString service() const { return m_service; }

    bool isAvailable() override;
    Result readPassword(const QString &name, QString &password) override;
    Result writePassword(const QString &name, const QString &password) override;
    Result removePassword(const QString &name) override;
    QString lastError() const override { return m_lastError; }

private:
    // Runs the job to its end, or until the time is up, in a local event loop. The
    // text of a finished read goes to text.
    Result run(QKeychain::Job *job, QString *text);

    QString m_service;
    int m_timeoutMs;
    QString m_lastError;
};
