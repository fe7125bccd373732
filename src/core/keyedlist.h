#pragma once
// An ordered list of (key text, record) pairs, the container behind the session's
// lists. Keys compare without regard to case and may repeat; look-ups return the
// first match. An owning list deletes its records.

#include "core/listkey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

template <class T> class KeyedList
{
public:
    enum Ownership { Owns, Borrows };
    struct Entry {
        ListKey key;
        T *record;
    };

    explicit KeyedList(Ownership ownership = Owns) : m_owns(ownership == Owns) {}
    ~KeyedList() { clear(); }
    KeyedList(const KeyedList &) = delete;
    KeyedList &operator=(const KeyedList &) = delete;

    bool ownsRecords() const { return m_owns; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const Entry &at(qsizetype i) const { return m_entries.at(i); }
    QString keyAt(qsizetype i) const { return m_entries.at(i).key.toString(); }
    T *recordAt(qsizetype i) const { return m_entries.at(i).record; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }
    // How often records have left the list (removed, cleared, replaced): a pointer to
    // a record taken before a wait is still good when this has not changed since.
    quint64 releases() const { return m_releases; }

    void append(ListKey key, T *record)
    {
        m_entries.append(Entry{std::move(key), record});
        if (m_indexValid)
            addToIndex(m_entries.size() - 1, false); // the first match wins
    }

    void reserve(qsizetype count) { m_entries.reserve(count); }

    // Replaces the whole contents with entries made elsewhere (on another thread,
    // say); an owning list owns their records from now on. Returns the old entries,
    // whose records an owning list hands over to the caller.
    [[nodiscard]] QList<Entry> exchange(QList<Entry> &&entries)
    {
        clearIndex();
        ++m_releases;
        return std::exchange(m_entries, std::move(entries));
    }

    void insert(qsizetype i, ListKey key, T *record)
    {
        m_entries.insert(i, Entry{std::move(key), record});
        m_indexValid = false;
    }

    // Removes the entry and returns its record without deleting it.
    T *takeAt(qsizetype i)
    {
        T *record = m_entries.takeAt(i).record;
        m_indexValid = false;
        ++m_releases;
        return record;
    }

    void removeAt(qsizetype i)
    {
        T *record = takeAt(i);
        if (m_owns)
            delete record;
    }

    // Removes every entry whose record the predicate picks, in one pass; the others
    // keep their order. An owning list deletes the records it removed. Returns how
    // many went.
    template <class Predicate> qsizetype removeIf(Predicate picks)
    {
        QList<T *> removed;
        const qsizetype count = m_entries.removeIf([&](const Entry &entry) {
            if (!picks(static_cast<const T *>(entry.record)))
                return false;
            removed.append(entry.record);
            return true;
        });
        if (count > 0) {
            m_indexValid = false;
            ++m_releases;
        }
        if (m_owns)
            qDeleteAll(removed);
        return count;
    }

    void clear()
    {
        QList<Entry> old;
        old.swap(m_entries);
        clearIndex();
        m_indexValid = false;
        if (!old.isEmpty())
            ++m_releases;
        if (m_owns) {
            for (const Entry &entry : old)
                delete entry.record;
        }
    }

    qsizetype indexOf(QStringView key) const
    {
        if (!m_indexValid)
            rebuildIndex();
        // A number has no case, and no other text folds to one.
        qint32 number = 0;
        if (ListKey::plainNumber(key, number)) {
            const auto it = m_numbers.constFind(number);
            return it == m_numbers.cend() ? -1 : it.value();
        }
        const auto it = m_texts.constFind(key.toString().toCaseFolded());
        return it == m_texts.cend() ? -1 : it.value();
    }

    T *find(QStringView key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : m_entries.at(i).record;
    }

    qsizetype indexOfRecord(const T *record) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).record == record)
                return i;
        }
        return -1;
    }

private:
    void clearIndex() const
    {
        m_numbers.clear();
        m_texts.clear();
        m_indexValid = false;
    }

    // Adds entry i to the index; a later entry replaces an earlier one of the same
    // key only when asked to.
    void addToIndex(qsizetype i, bool replace) const
    {
        const ListKey &key = m_entries.at(i).key;
        if (key.isNumber()) {
            if (replace || !m_numbers.contains(key.number()))
                m_numbers.insert(key.number(), i);
            return;
        }
        const QString folded = key.toString().toCaseFolded();
        if (replace || !m_texts.contains(folded))
            m_texts.insert(folded, i);
    }

    void rebuildIndex() const
    {
        clearIndex();
        // Walk backwards so that the first of equal keys is the one kept.
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            addToIndex(i, true);
        m_indexValid = true;
    }

    QList<Entry> m_entries;
    bool m_owns;
    // The index: keys kept as numbers, and the other keys case-folded.
    mutable QHash<qint32, qsizetype> m_numbers;
    mutable QHash<QString, qsizetype> m_texts;
    mutable bool m_indexValid = false;
    quint64 m_releases = 0;
};
