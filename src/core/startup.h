#pragma once
// The pieces of process start-up that need no window: the single-instance guard,
// the version text and the data folder.

#include <QLockFile>
#include <QString>

#include <memory>

// Refuses a second running instance per user. A lock left behind by a process that
// was killed is taken over.
class InstanceGuard
{
public:
    enum Outcome {
        Acquired,       // this process is the only instance; the lock is kept
        AnotherRunning, // a live instance holds the lock
        Failed,         // the lock could not be taken for another reason (errorString)
    };

    // The lock lives in the user's runtime folder unless a folder is given.
    explicit InstanceGuard(const QString &folder = QString());
    ~InstanceGuard();

    // Keeps the lock until destroyed when Acquired.
    Outcome acquire();
    QString lockPath() const { return m_path; }
    // Why the lock could not be taken, for the user; empty unless Failed.
    QString errorString() const { return m_error; }

private:
    bool holderRuns() const;

    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};

// The program version, four decimal numbers joined by ".".
QString BuildAppVersion();

// The data folder: <application-data folder>/OvikClient, created when missing, and
// with it every folder and file inside closed to other users. When that folder is
// unknown or cannot be created, the executable's own folder, whose rights are left
// as they are.
// When notice is given, it is set to what the user is to be told when the folder had
// to be the executable's (which one was wanted, why not, where the files go), and
// emptied otherwise.
QString ResolveDataFolder(const QString &appDataFolder, const QString &executableFolder,
                          QString *notice = nullptr);
QString ResolveDataFolder(QString *notice = nullptr);

// What start-up does to the data folder it found: closes it and everything in it to
// other users, and removes the temporary files of writes that a kill interrupted.
void TidyDataFolder(const QString &folder);
