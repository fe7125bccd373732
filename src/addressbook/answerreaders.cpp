#include "addressbook/answerreaders.h"

#include "addressbook/addressbooklookup.h"
#include "core/backgroundwork.h"
#include "core/sharedtextwriter.h"
#include "protocol/answerfields.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A record read from one line and the key it goes under.
template <class T> struct KeyedRecord {
    QString key;
    std::unique_ptr<T> record;
};

template <class T> using Records = std::vector<KeyedRecord<T>>;

template <class T> void replaceContents(KeyedList<T> &list, Records<T> &records)
{
    list.clear();
    list.reserve(qsizetype(records.size()));
    for (KeyedRecord<T> &entry : records)
        list.append(entry.key, entry.record.release());
}

std::optional<BalanceData> parseBalance(const QString &line)
{
    const QStringList fields = SplitFields(line);
    if (fields.size() < 3)
        return std::nullopt;
    const std::optional<qint32> smsLeft = ParseInt32(fields.at(0));
    const std::optional<qint32> broadcastCount = ParseInt32(fields.at(1));
    const std::optional<bool> replyService = ParseYesNo(fields.at(2));
    if (!smsLeft || !broadcastCount || !replyService)
        return std::nullopt;
    return BalanceData{*smsLeft, *broadcastCount, *replyService};
}

Records<CountryData> parseCountries(const AnswerLines &lines)
{
    Records<CountryData> records;
    records.reserve(lines.size());
    for (const QString &line : lines) {
        const QStringList fields = SplitFields(line);
        if (fields.size() < 4)
            continue;
        const std::optional<qint32> id = ParseInt32(fields.at(0));
        if (!id)
            continue;
        auto country = std::make_unique<CountryData>(
            CountryData{*id, fields.at(1), fields.at(2), fields.at(3)});
        records.push_back({fields.at(0), std::move(country)});
    }
    return records;
}

// Answers with more lines than this are read on a worker thread.
constexpr qsizetype BackgroundLines = 5000;

// The countries as CountryForContact finds them, taken once so that a contact's
// country is one look-up, also on a worker thread while the session's list may be
// read meanwhile.
class CountryLookup
{
public:
    explicit CountryLookup(const Session &session)
    {
        const KeyedList<CountryData> &list = session.CountryList;
        m_records.reserve(list.size());
        m_byKey.reserve(list.size());
        for (const auto &entry : list)
            m_records.append(entry.record);
        // Backwards, so that the first of equal keys is the one kept, as find() does.
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            m_byKey.insert(list.keyAt(i).toCaseFolded(), list.recordAt(i));
        m_fallBack = CountryForContact(session, QString());
    }

    const CountryData *find(QStringView key) const
    {
        // Country keys are numbers, which have no case: looked up as they stand,
        // without a text made for them.
        const bool digits = std::all_of(key.begin(), key.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (digits)
            return m_byKey.value(QString::fromRawData(key.data(), key.size()), m_fallBack);
        return m_byKey.value(key.toString().toCaseFolded(), m_fallBack);
    }

    // Whether the session's list still holds the records this was taken from.
    bool matches(const Session &session) const
    {
        const KeyedList<CountryData> &list = session.CountryList;
        if (list.size() != m_records.size())
            return false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.recordAt(i) != m_records.at(i))
                return false;
        }
        return true;
    }

private:
    QList<const CountryData *> m_records;
    QHash<QString, const CountryData *> m_byKey;
    const CountryData *m_fallBack = nullptr;
};

// The contacts read from an answer, as the list keeps them, with the line each one
// came from, whose country key a second look-up needs.
struct ParsedContacts {
    QList<KeyedList<ContactData>::Entry> entries;
    std::vector<qsizetype> lineOf;
};

// Field 6 of a contact line: its country key.
constexpr qsizetype CountryField = 5;

ParsedContacts parseContacts(const AnswerLines &lines, const CountryLookup &countries,
                             const HistoryLoader &loadHistory)
{
    ParsedContacts contacts;
    contacts.entries.reserve(lines.size());
    contacts.lineOf.reserve(size_t(lines.size()));
    // The names and phones go into blocks the records share; each line is decoded
    // into one buffer used again for the next, and only the name and the phone
    // become texts.
    SharedTextWriter texts;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 256> line;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArrayView bytes = lines.utf8At(n);
        line.resize(decoder.requiredSpace(bytes.size()));
        const QChar *const lineEnd = decoder.appendToBuffer(line.data(), bytes);
        const FieldViews fields = SplitFieldViews(QStringView(line.data(), lineEnd));
        if (fields.size() < 7)
            continue;
        const std::optional<qint32> id = ParseInt32(fields.at(0));
        const std::optional<qint32> parentId = ParseInt32(fields.at(1));
        if (!id || !parentId)
            continue;
        // Field 3 is not used.
        auto *contact = new ContactData(texts.make(fields.at(3)), *parentId);
        contact->isGroup = false;
        contact->id = *id;
        contact->phone = texts.make(fields.at(4));
        contact->blocked = fields.at(6) == QLatin1String("1");
        contact->country = countries.find(fields.at(CountryField));
        if (loadHistory)
            loadHistory(*contact);
        contacts.entries.append({ListKey(fields.at(0)), contact});
        contacts.lineOf.push_back(n);
    }
    return contacts;
}

} // namespace

bool ReadBalance(Session &session, const AnswerLines &lines)
{
    if (lines.isEmpty())
        return false;
    const std::optional<BalanceData> balance = parseBalance(lines.first());
    if (!balance)
        return false;
    session.Balance = std::make_unique<BalanceData>(*balance);
    return true;
}

void ReadCountries(Session &session, const AnswerLines &lines)
{
    Records<CountryData> records = parseCountries(lines);

    // Remember which key each contact's country had before those records go.
    QHash<const CountryData *, QString> oldKeys;
    oldKeys.reserve(session.CountryList.size());
    for (const auto &entry : session.CountryList)
        oldKeys.insert(entry.record, entry.key);

    replaceContents(session.CountryList, records);

    for (const auto &entry : session.ContactList) {
        ContactData *contact = entry.record;
        if (contact->country)
            contact->country = CountryForContact(session, oldKeys.value(contact->country));
    }
}

void ReadGroups(Session &session, const AnswerLines &lines)
{
    struct Group {
        QString key;
        QString parentKey;
        std::unique_ptr<ContactData> record;
    };
    std::vector<Group> groups;
    groups.reserve(lines.size());
    for (const QString &line : lines) {
        const FieldViews fields = SplitFieldViews(line);
        if (fields.size() < 3)
            continue;
        const std::optional<qint32> id = ParseInt32(fields.at(0));
        const std::optional<qint32> parentId = ParseInt32(fields.at(1));
        if (!id || !parentId)
            continue;
        auto group = std::make_unique<ContactData>(fields.at(2).toString(), *parentId);
        group->id = *id;
        groups.push_back({fields.at(0).toString(), fields.at(1).toString(), std::move(group)});
    }

    // GroupsByParent borrows the records of GroupList: empty it first.
    session.GroupsByParent.clear();
    session.GroupList.clear();
    for (Group &entry : groups) {
        ContactData *group = entry.record.release();
        session.GroupList.append(entry.key, group);
        session.GroupsByParent.append(entry.parentKey, group);
    }
}

void ReadContacts(Session &session, const AnswerLines &lines, const HistoryLoader &loadHistory,
                  LoaderThreads loaderThreads)
{
    // A big address book is read on a worker thread while events go on.
    const CountryLookup countries(session);
    const bool inBackground = lines.size() >= BackgroundLines;
    const bool loadThere = !inBackground || loaderThreads == LoaderThreads::Any;
    const HistoryLoader loadThereWith = loadThere ? loadHistory : HistoryLoader();
    ParsedContacts parsed = inBackground ? RunInBackground([lines, countries, loadThereWith] {
        return parseContacts(lines, countries, loadThereWith);
    })
                                         : parseContacts(lines, countries, loadHistory);
    // Whatever ran meanwhile may have read the countries again.
    const bool countriesChanged = !countries.matches(session);
    if (countriesChanged || (loadHistory && !loadThere)) {
        for (qsizetype i = 0; i < parsed.entries.size(); ++i) {
            ContactData &contact = *parsed.entries.at(i).record;
            if (countriesChanged)
                contact.country =
                    CountryForContact(session, SplitFieldViews(lines.at(parsed.lineOf[size_t(i)]))
                                                   .at(CountryField)
                                                   .toString());
            if (loadHistory && !loadThere)
                loadHistory(contact);
        }
    }
    QList<KeyedList<ContactData>::Entry> old =
        session.ContactList.exchange(std::move(parsed.entries));
    // Nothing looks at the old records any more; a big book's go on a worker thread.
    const bool bigBook = old.size() >= BackgroundLines;
    const auto dropOld = [old = std::move(old)] {
        for (const auto &entry : old)
            delete entry.record;
        return true;
    };
    if (bigBook)
        RunInBackground(dropOld);
    else
        dropOld();
}
