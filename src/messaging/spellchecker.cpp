/*
 * Cuts a text into words, judges them against one Enchant dictionary and remembers each verdict.
 * The constructor picks the dictionary once, and from its tag comes the script that words filters
 * by. misspelt looks only at remembered verdicts and queues the words it does not know;
 * checkPending works that queue off, so a later misspelt call over the same text finds the
 * answers. isCorrect and addToDictionary write to the same memory but leave the queue alone. The
 * on/off switch is stored apart, and no judging method here consults it.
 */
#include "spellchecker.h"

#include <QLocale>
#include <QSettings>
#include <QTextBoundaryFinder>

#ifdef OVIK_HAVE_ENCHANT
#include <enchant.h>
#endif

namespace {

// The alphabet of a dictionary's language, for leaving out words written in another.
int scriptOf(const QString &language)
{
    switch (QLocale(language).script()) {
    case QLocale::LatinScript: return QChar::Script_Latin;
    case QLocale::CyrillicScript: return QChar::Script_Cyrillic;
    case QLocale::GreekScript: return QChar::Script_Greek;
    case QLocale::ArabicScript: return QChar::Script_Arabic;
    case QLocale::HebrewScript: return QChar::Script_Hebrew;
    case QLocale::ArmenianScript: return QChar::Script_Armenian;
    case QLocale::GeorgianScript: return QChar::Script_Georgian;
    default: return 0;
    }
}

// Typographic apostrophes as the dictionaries write them.
QString dictionaryForm(QStringView word)
{
    // One character replaces one character, so the length stays the same. Verdicts are stored
    // under this form, which lets a word typed with either apostrophe share one entry.
    QString form = word.toString();
    form.replace(QChar(0x2019), QLatin1Char('\''));
    return form;
}

const char *switchKey = "checkSpelling";

} // namespace

struct SpellChecker::Enchant {
#ifdef OVIK_HAVE_ENCHANT
    EnchantBroker *broker = nullptr;
    EnchantDict *dict = nullptr;

    ~Enchant()
    {
        // The dictionary was handed out by the broker, so it has to be released first. Either
        // pointer is null when the constructor got nothing.
        if (dict)
            enchant_broker_free_dict(broker, dict);
        if (broker)
            enchant_broker_free(broker);
    }
#endif
};

SpellChecker::SpellChecker(const QString &language) : m_enchant(std::make_unique<Enchant>())
{
#ifdef OVIK_HAVE_ENCHANT
    // m_enchant itself is set in every build, so the methods test only its dict. Without a broker
    // dict stays null, and the checker reports itself as not available.
    m_enchant->broker = enchant_broker_init();
    if (!m_enchant->broker)
        return;
    QStringList wanted;
    if (!language.isEmpty()) {
        wanted << language;
    } else {
        const QString locale = QLocale::system().name(); // "de_AT", or "C"
        // On a de_AT system the tags tried are de_AT, de and en_US, and the first that yields a
        // dictionary wins. A tag given by the caller is tried alone, with no fallback.
        wanted << locale << locale.section(QLatin1Char('_'), 0, 0) << QStringLiteral("en_US");
    }
    for (const QString &tag : std::as_const(wanted)) {
        const QByteArray bytes = tag.toUtf8();
        if (tag.isEmpty() || tag == QLatin1String("C") ||
            !enchant_broker_dict_exists(m_enchant->broker, bytes.constData()))
            continue;
        m_enchant->dict = enchant_broker_request_dict(m_enchant->broker, bytes.constData());
        if (m_enchant->dict) {
            m_language = tag;
            break;
        }
    }
    if (!m_enchant->dict && language.isEmpty()) {
        // Whatever dictionary there is.
        QString first;
        // Enchant takes a plain C callback, so the lambda captures nothing and reaches first
        // through the data pointer. The isEmpty test keeps the first tag when more dictionaries
        // follow.
        enchant_broker_list_dicts(
            m_enchant->broker,
            [](const char *const tag, const char *const, const char *const, const char *const,
               void *data) {
                auto *found = static_cast<QString *>(data);
                if (found->isEmpty())
                    *found = QString::fromUtf8(tag);
            },
            &first);
        if (!first.isEmpty()) {
            m_enchant->dict =
                enchant_broker_request_dict(m_enchant->broker, first.toUtf8().constData());
            if (m_enchant->dict)
                m_language = first;
        }
    }
    m_script = scriptOf(m_language);
#else
    Q_UNUSED(language)
#endif
}

// Defaulted here because unique_ptr needs the complete Enchant type to delete it.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isAvailable() const
{
#ifdef OVIK_HAVE_ENCHANT
    return m_enchant->dict != nullptr;
#else
    return false;
#endif
}

QList<SpellChecker::Span> SpellChecker::words(QStringView text) const
{
    QList<Span> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), int(text.size()));
    qsizetype start = -1;
    // The start of the text is a boundary too; toNextBoundary goes past it.
    for (qsizetype at = text.isEmpty() ? -1 : 0; at >= 0; at = finder.toNextBoundary()) {
        // In "Hi Bob2" the boundaries 0 and 2 enclose Hi, kept as {0, 2}; 3 and 7 enclose Bob2,
        // which its digit rules out. The end is handled before the start, so a boundary that is
        // both closes one word and opens the next.
        const QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = text.mid(start, at - start);
            bool take = false;
            // One letter is enough to take the word, but a digit or a letter of another script
            // rejects it wherever it stands, hence the breaks. With m_script 0 no script is
            // rejected.
            for (const QChar c : word) {
                if (c.isDigit()) {
                    take = false;
                    break;
                }
                if (c.isLetter()) {
                    take = true;
                    if (m_script != 0 && c.script() != m_script &&
                        c.script() != QChar::Script_Common &&
                        c.script() != QChar::Script_Inherited) {
                        take = false;
                        break;
                    }
                }
            }
            if (take)
                result.append({start, at - start});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return result;
}

QList<SpellChecker::Span> SpellChecker::misspelt(QStringView text, bool *unjudged)
{
    QList<Span> result;
    bool waiting = false;
    if (!isAvailable()) {
        if (unjudged)
            *unjudged = false;
        return result;
    }
    for (const Span &span : words(text)) {
        const QString word = dictionaryForm(text.mid(span.start, span.length));
        const auto known = m_judged.constFind(word);
        if (known == m_judged.constEnd()) {
            waiting = true;
            // The set mirrors the list, so a word that occurs twice, or is met again on the next
            // call, is queued once.
            if (!m_pendingSet.contains(word)) {
                m_pendingSet.insert(word);
                m_pending.append(word);
            }
        } else if (!known.value()) {
            result.append(span);
        }
    }
    if (unjudged)
        *unjudged = waiting;
    return result;
}

bool SpellChecker::checkPending(std::chrono::microseconds budget)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < m_pending.size()) {
        const QString &word = m_pending.at(done);
        // isCorrect or addToDictionary may have settled the word while it waited; that verdict
        // stands.
        if (!m_judged.contains(word))
            m_judged.insert(word, judge(word));
        ++done;
        // Tested after the word, so even a zero budget settles one word per call and repeated
        // calls get through the queue.
        if (std::chrono::nanoseconds(clock.nsecsElapsed()) >= budget)
            break;
    }
    // The set goes first, as its words are read from the list entries removed next.
    for (qsizetype i = 0; i < done; ++i)
        m_pendingSet.remove(m_pending.at(i));
    m_pending.remove(0, done);
    return m_pending.isEmpty();
}

bool SpellChecker::isCorrect(const QString &word)
{
    const QString form = dictionaryForm(word);
    const auto known = m_judged.constFind(form);
    if (known != m_judged.constEnd())
        return known.value();
    const bool correct = judge(form);
    m_judged.insert(form, correct);
    return correct;
}

bool SpellChecker::judge(const QString &word)
{
#ifdef OVIK_HAVE_ENCHANT
    if (!m_enchant->dict)
        return true;
    const QByteArray bytes = word.toUtf8();
    // 0 is correct, a positive value misspelt, a negative one an error: not ours to mark.
    return enchant_dict_check(m_enchant->dict, bytes.constData(), bytes.size()) <= 0;
#else
    Q_UNUSED(word)
    return true;
#endif
}

QStringList SpellChecker::suggestions(const QString &word, int limit) const
{
    QStringList result;
#ifdef OVIK_HAVE_ENCHANT
    if (!m_enchant->dict)
        return result;
    const QByteArray bytes = dictionaryForm(word).toUtf8();
    size_t count = 0;
    char **list = enchant_dict_suggest(m_enchant->dict, bytes.constData(), bytes.size(), &count);
    for (size_t i = 0; list && i < count && result.size() < limit; ++i)
        result.append(QString::fromUtf8(list[i]));
    if (list)
        enchant_dict_free_string_list(m_enchant->dict, list);
#else
    Q_UNUSED(word)
    Q_UNUSED(limit)
#endif
    return result;
}

void SpellChecker::addToDictionary(const QString &word)
{
    const QString form = dictionaryForm(word);
#ifdef OVIK_HAVE_ENCHANT
    if (!m_enchant->dict)
        return;
    const QByteArray bytes = form.toUtf8();
    enchant_dict_add(m_enchant->dict, bytes.constData(), bytes.size());
#endif
    // Replaces an earlier verdict of misspelt, which would otherwise keep the word marked.
    m_judged.insert(form, true);
}

bool SpellChecker::switchedOn()
{
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("OvikClient"),
                          QStringLiteral("spelling"));
    return store.value(QLatin1String(switchKey), true).toBool();
}

void SpellChecker::setSwitchedOn(bool on)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("OvikClient"),
                    QStringLiteral("spelling"));
    store.setValue(QLatin1String(switchKey), on);
    store.sync();
}
