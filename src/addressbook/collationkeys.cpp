/*
 * Turns texts into binary sort keys with ICU, so that sorting many labels compares bytes instead
 * of running the collation rules for each pair. The constructor opens a collator like the given
 * QCollator and keeps it only if a set of probe texts sorts the same way through both. After that
 * add() appends keys, and compare() and sortedOrder() refer to them by the order of adding. A
 * caller must look at isValid() first, as without a collator add() stores nothing.
 */
#include "addressbook/collationkeys.h"

#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>
#include <unicode/ucol.h>

// The collation library's collator, set up as QCollator sets up its own.
struct CollationKeys::Collator {
    UCollator *collator = nullptr;
};

namespace {

UCollator *openLike(const QCollator &like)
{
    const QLocale locale = like.locale();
    if (locale.language() == QLocale::C)
        return nullptr;
    // ICU separates the parts of a locale name with underscores, so "en-US" becomes "en_US".
    const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status) || !collator)
        return nullptr;
    const auto set = [collator](UColAttribute attribute, UColAttributeValue value) {
        UErrorCode result = U_ZERO_ERROR;
        ucol_setAttribute(collator, attribute, value, &result);
        return U_SUCCESS(result);
    };
    // Secondary strength compares letters and accents but leaves out case, which ICU ranks on the
    // third level. If one setting is refused the collator is closed, since its keys would follow
    // other rules than the caller's.
    if (!set(UCOL_NORMALIZATION_MODE, UCOL_ON) || !set(UCOL_STRENGTH, UCOL_SECONDARY) ||
        !set(UCOL_NUMERIC_COLLATION, like.numericMode() ? UCOL_ON : UCOL_OFF) ||
        !set(UCOL_ALTERNATE_HANDLING,
             like.ignorePunctuation() ? UCOL_SHIFTED : UCOL_NON_IGNORABLE)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

CollationKeys::CollationKeys(const QCollator &like)
{
    UCollator *collator = openLike(like);
    if (!collator)
        return;
    m_collator = new Collator{collator};
    // Checked once per set-up in a run (tables are made on worker threads, hence
    // the lock).
    static std::mutex lock;
    // The answer depends on locale, numeric mode and punctuation mode, so these three make up the
    // key: "en-US" with numeric mode alone gives "en-USn-".
    static QHash<QString, bool> checked;
    const QString setUp = like.locale().bcp47Name() + QLatin1Char(like.numericMode() ? 'n' : '-') +
                          QLatin1Char(like.ignorePunctuation() ? 'p' : '-');
    std::optional<bool> agrees;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (const auto found = checked.constFind(setUp); found != checked.cend())
            agrees = *found;
    }
    // The check runs outside the lock. Two threads may both do it for the same set-up, but they
    // store the same answer.
    if (!agrees) {
        agrees = agreesWithCollator(like);
        const std::lock_guard<std::mutex> guard(lock);
        checked.insert(setUp, *agrees);
    }
    // Dropping the collator is what makes isValid() false and sends the caller to its own
    // collator.
    if (!*agrees) {
        ucol_close(m_collator->collator);
        delete m_collator;
        m_collator = nullptr;
    }
}

// These keys must order exactly as the collator's own keys: a few texts that tell
// case, accents, punctuation and digits apart are checked, and the collator is used
// itself when any of them orders otherwise.
bool CollationKeys::agreesWithCollator(const QCollator &like)
{
    QCollator reference(like.locale());
    reference.setCaseSensitivity(Qt::CaseInsensitive);
    reference.setNumericMode(like.numericMode());
    reference.setIgnorePunctuation(like.ignorePunctuation());
    static const char16_t *const probes[] = {
        u"",       u"a",      u"A",      u"b",        u"ab",        u"a b", u"a-b",
        u"\u00e4", u"ae",     u"z",      u"\u00c5sa", u"Zoe",       u"10",  u"9",
        u"+47 1",  u"\u0130", u"\u00df", u"ss",       u"\U0001F600"};
    // The probes go through add() into this object's own keys, so probe number and key number
    // agree only while m_keys starts out empty.
    std::vector<QCollatorSortKey> own;
    for (const char16_t *probe : probes) {
        add(QStringView(probe));
        own.push_back(reference.sortKey(QStringView(probe).toString()));
    }
    bool agrees = true;
    // Each probe is compared with each, in both directions. Only the signs count, because the size
    // of a comparison result has no meaning.
    for (size_t a = 0; a < std::size(probes) && agrees; ++a) {
        for (size_t b = 0; b < std::size(probes) && agrees; ++b)
            agrees = sign(compare(a, b)) == sign(own[a].compare(own[b]));
    }
    // The probe keys must go, or the caller's first text would not get index 0.
    m_keys.clear();
    m_bytes.clear();
    return agrees;
}

CollationKeys::~CollationKeys()
{
    if (m_collator) {
        ucol_close(m_collator->collator);
        delete m_collator;
    }
}

void CollationKeys::reserve(size_t texts, size_t bytes)
{
    m_keys.reserve(texts);
    m_bytes.reserve(bytes);
}

void CollationKeys::add(QStringView text)
{
    if (!m_collator)
        return;
    const auto *units = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int(text.size());
    if (m_scratch.size() < size_t(length) * 4 + 32)
        m_scratch.resize(size_t(length) * 4 + 32);
    // ICU returns the size the whole key needs, final zero included, even when the buffer is too
    // small. The key is then incomplete and is made a second time in a buffer of that size.
    int size = ucol_getSortKey(m_collator->collator, units, length, m_scratch.data(),
                               int(m_scratch.size()));
    if (size > int(m_scratch.size())) {
        m_scratch.resize(size_t(size));
        size = ucol_getSortKey(m_collator->collator, units, length, m_scratch.data(), size);
    }
    // The key ends with a zero byte, and holds none before it.
    const size_t keyLength = size > 0 ? size_t(size) - 1 : 0;
    Key key;
    // Packs the first byte highest, so comparing two heads as numbers equals comparing their bytes
    // in order. A key of the bytes 2A 2C gives 0x2A2C000000000000.
    for (size_t i = 0; i < 8; ++i)
        key.head = (key.head << 8) | (i < keyLength ? m_scratch[i] : 0);
    key.length = quint32(keyLength);
    key.offset = quint32(m_bytes.size());
    // Only what follows the eighth byte goes into the block; a shorter key takes no room there.
    if (keyLength > 8)
        m_bytes.insert(m_bytes.end(), m_scratch.begin() + 8,
                       m_scratch.begin() + qsizetype(keyLength));
    m_keys.push_back(key);
}

int CollationKeys::compareKeys(const Key &a, const Key &b, const unsigned char *bytes)
{
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    // The heads are equal here. As no key holds a zero byte, equal heads mean that two keys of up
    // to eight bytes are the same key. If only one goes on, it is the later one: lengths 8 and 12
    // give -1.
    if (a.length <= 8 || b.length <= 8)
        return int(a.length > 8) - int(b.length > 8);
    const quint32 restA = a.length - 8;
    const quint32 restB = b.length - 8;
    const int c = std::memcmp(bytes + a.offset, bytes + b.offset, std::min(restA, restB));
    if (c != 0)
        return c;
    // One rest begins with the other, so the longer key orders after the shorter.
    return (restA > restB) - (restA < restB);
}

int CollationKeys::compare(size_t a, size_t b) const
{
    return compareKeys(m_keys[a], m_keys[b], m_bytes.data());
}

std::vector<size_t> CollationKeys::sortedOrder() const
{
    // Sorted as (key, index) pairs that carry their heads along: most comparisons end
    // in the head, without a look into the block.
    struct Item {
        Key key;
        size_t index;
    };
    std::vector<Item> items(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i)
        items[i] = Item{m_keys[i], i};
    const unsigned char *bytes = m_bytes.data();
    std::sort(items.begin(), items.end(), [bytes](const Item &a, const Item &b) {
        const int c = compareKeys(a.key, b.key, bytes);
        // std::sort may reorder equal items, so the index decides between equal keys and keeps
        // them in the order they were added.
        return c < 0 || (c == 0 && a.index < b.index);
    });
    std::vector<size_t> order(items.size());
    std::transform(items.begin(), items.end(), order.begin(),
                   [](const Item &item) { return item.index; });
    return order;
}
