#pragma once
// Tells the user, once per run, that a file of one kind could not be saved: which
// file and why. A full disk fails every save after the first, and one box says it.

#include <QString>

class UserFeedback;

class SaveFailureNotice
{
public:
    // what: the kind of file, as it reads after "could not save", e.g. "the
    // settings"; consequence: what the user keeps and loses, one sentence.
    SaveFailureNotice(QString what, QString consequence);

    // The port the notice goes through; none (the default) tells nobody, which is
    // what a run without windows wants.
    void setFeedback(UserFeedback *feedback) { m_feedback = feedback; }

    // The first call in a run with a feedback shows the notice; later ones only
    // count, so that nothing is told twice.
    void report(const QString &path, const QString &reason);

    // The text report() shows for this file and reason.
    QString text(const QString &path, const QString &reason) const;
    bool told() const { return m_told; }

private:
    QString m_what;
    QString m_consequence;
    UserFeedback *m_feedback = nullptr;
    bool m_told = false;
};
