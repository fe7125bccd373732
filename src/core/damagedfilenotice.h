#pragma once
// Tells the user, once per run, that a file of one kind was damaged or could not be
// read: which file, and where it is kept. The notice waits for the event loop, so a
// file found damaged while something is being drawn or before the first window
// exists is told safely once the program gets there.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class UserFeedback;

class DamagedFileNotice
{
public:
    // what: the kind of file, e.g. "the settings file"; later: one sentence said of
    // the files of that kind found damaged later in the run (may be empty).
    DamagedFileNotice(QString what, QString later);
    ~DamagedFileNotice();
    DamagedFileNotice(const DamagedFileNotice &) = delete;
    DamagedFileNotice &operator=(const DamagedFileNotice &) = delete;

    // A report made before there was a feedback is shown once there is one.
    void setFeedback(UserFeedback *feedback);

    // From any thread: the first report of the run is shown (from the event loop of
    // the thread that made this notice); later ones only count.
    void report(const QString &path, const QString &keptAs);

    QString text(const QString &path, const QString &keptAs) const;
    bool reported() const { return m_reported.load(); }

    // Shows a notice still waiting, now (start-up, before the first window).
    void showPending();

private:
    QString m_what;
    QString m_later;
    UserFeedback *m_feedback = nullptr;
    std::atomic<bool> m_reported{false};
    QString m_pending; // the text waiting for a feedback or the event loop
    std::unique_ptr<QObject> m_context;
};
