#pragma once
// Spelling of the message text, through Enchant: which words of a text are misspelt,
// what to write instead and the user's own words. Words are judged once and
// remembered, so that marking a text as it is typed asks the dictionary only for
// words it has not seen; words nobody has judged yet wait for checkPending, which
// the caller runs in small slices off the keystroke.
// Without Enchant or without any dictionary the checker is not available and every
// word counts as correct.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <memory>

class SpellChecker
{
public:
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span &other) const = default;
    };

    // language: an Enchant tag such as "en_US"; empty takes the locale's, then
    // "en_US", then the first dictionary Enchant has.
    explicit SpellChecker(const QString &language = QString());
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    bool isAvailable() const;
    // The dictionary's tag, "" when there is none.
    QString language() const { return m_language; }

    // The words of a text as the word rules of Unicode cut it ("don't" is one word,
    // "well-known" two). Words holding a digit, and words of another
    // alphabet than the dictionary's, are left out: they are not its to judge.
    QList<Span> words(QStringView text) const;

    // The misspelt words of a text among those already judged. Words not judged yet
    // are queued for checkPending; unjudged tells whether there were any.
    QList<Span> misspelt(QStringView text, bool *unjudged = nullptr);
    // Judges queued words until the budget is spent; true when the queue is empty.
    bool checkPending(std::chrono::microseconds budget);
    bool hasPending() const { return !m_pending.isEmpty(); }
    qsizetype pendingCount() const { return m_pending.size(); }

    // Asks the dictionary at once (and remembers the answer).
    bool isCorrect(const QString &word);
    // What the dictionary offers instead, best first, at most limit of them.
    QStringList suggestions(const QString &word, int limit = 8) const;
    // Into the user's personal word list; correct from now on.
    void addToDictionary(const QString &word);

    // Whether the user wants spelling checked, kept in the user's configuration
    // folder (OvikClient/spelling.ini), not in the program's settings file.
    static bool switchedOn();
    static void setSwitchedOn(bool on);

private:
    bool judge(const QString &word);

    struct Enchant;
    std::unique_ptr<Enchant> m_enchant;
    QString m_language;
    int m_script = 0; // QChar::Script of the dictionary's alphabet, 0 when unknown
    QHash<QString, bool> m_judged;
    QSet<QString> m_pendingSet;
    QStringList m_pending;
};
