#include "settings/keychainpasswordstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Read only to find out whether the store answers at all; it is never written.
const QString probeEntry = QStringLiteral("availability-probe");

PasswordStore::Result resultOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return PasswordStore::Result::Done;
    case QKeychain::EntryNotFound: return PasswordStore::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return PasswordStore::Result::Unavailable;
    default: return PasswordStore::Result::Failed;
    }
}

} // namespace

KeychainPasswordStore::KeychainPasswordStore(const QString &service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs)
{
}

bool KeychainPasswordStore::isAvailable()
{
    QString ignored;
    const Result result = readPassword(probeEntry, ignored);
    if (result == Result::Failed)
        return false; // without a session bus the Secret Service back end fails this way
    return result == Result::Done || result == Result::NotFound;
}

PasswordStore::Result KeychainPasswordStore::readPassword(const QString &name, QString &password)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(name);
    QString text;
    const Result result = run(job, &text);
    if (result == Result::Done)
        password = text;
    return result;
}

PasswordStore::Result KeychainPasswordStore::writePassword(const QString &name,
                                                           const QString &password)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(name);
    job->setTextData(password);
    return run(job, nullptr);
}

PasswordStore::Result KeychainPasswordStore::removePassword(const QString &name)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(name);
    return run(job, nullptr);
}

PasswordStore::Result KeychainPasswordStore::run(QKeychain::Job *job, QString *text)
{
    // A plain-text fallback file would defeat the point of the store.
    job->setInsecureFallback(false);
    // The job deletes itself once finished, also when we stopped waiting for it.
    job->setAutoDelete(true);

    struct Outcome {
        bool finished = false;
        QKeychain::Error error = QKeychain::NoError;
        QString errorString;
    } outcome;

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(job, &QKeychain::Job::finished, &timer, [&](QKeychain::Job *done) {
        outcome.finished = true;
        outcome.error = done->error();
        outcome.errorString = done->errorString();
        if (text && done->error() == QKeychain::NoError)
            *text = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
    });
    timer.start(m_timeoutMs);
    job->start();
    // Waits by processing events rather than in an event loop of its own: after the
    // application was told to exit (the program is ending), new event loops return
    // at once, and shutdown still has passwords to put away. The timer wakes the
    // wait when the store does not answer.
    while (!outcome.finished && timer.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);

    if (!outcome.finished) {
        m_lastError = QCoreApplication::translate("KeychainPasswordStore",
                                                  "The password store did not answer within %1 ms.")
                          .arg(m_timeoutMs);
        return Result::Unavailable;
    }
    const Result result = resultOf(outcome.error);
    if (result == Result::Unavailable || result == Result::Failed)
        m_lastError = outcome.errorString;
    else
        m_lastError.clear();
    return result;
}
