#pragma once
// An ordered list of (key text, record) pairs, the container behind the session's
// lists. Keys compare without regard to case and may repeat; look-ups return the
// first match. An owning list deletes its records.

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

template <class T> class KeyedList
{
public:
    enum Ownership { Owns, Borrows };
    struct Entry {
        QString key;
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
    const QString &keyAt(qsizetype i) const { return m_entries.at(i).key; }
    T *recordAt(qsizetype i) const { return m_entries.at(i).record; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }
    // How often records have left the list (removed, cleared, replaced): a pointer to
    // a record taken before a wait is still good when this has not changed since.
    quint64 releases() const { return m_releases; }

    void append(const QString &key, T *record)
    {
        m_entries.append(Entry{key, record});
        if (m_indexValid) {
            const QString folded = key.toCaseFolded();
            if (!m_index.contains(folded)) // the first match wins
                m_index.insert(folded, m_entries.size() - 1);
        }
    }

    void reserve(qsizetype count) { m_entries.reserve(count); }

    // Replaces the whole contents with entries made elsewhere (on another thread,
    // say); an owning list owns their records from now on. Returns the old entries,
    // whose records an owning list hands over to the caller.
    [[nodiscard]] QList<Entry> exchange(QList<Entry> &&entries)
    {
        m_index.clear();
        m_indexValid = false;
        ++m_releases;
        return std::exchange(m_entries, std::move(entries));
    }

    void insert(qsizetype i, const QString &key, T *record)
    {
        m_entries.insert(i, Entry{key, record});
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
        m_index.clear();
        m_indexValid = false;
        if (!old.isEmpty())
            ++m_releases;
        if (m_owns) {
            for (const Entry &entry : old)
                delete entry.record;
        }
    }

    qsizetype indexOf(const QString &key) const
    {
        if (!m_indexValid)
            rebuildIndex();
        // A case-folded key for the common all-digit id is the key itself.
        const auto it = m_index.constFind(key.toCaseFolded());
        return it == m_index.cend() ? -1 : it.value();
    }

    T *find(const QString &key) const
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
    void rebuildIndex() const
    {
        m_index.clear();
        m_index.reserve(m_entries.size());
        // Walk backwards so that the first of equal keys is the one kept.
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            m_index.insert(m_entries.at(i).key.toCaseFolded(), i);
        m_indexValid = true;
    }

    QList<Entry> m_entries;
    bool m_owns;
    mutable QHash<QString, qsizetype> m_index;
    mutable bool m_indexValid = false;
    quint64 m_releases = 0;
};
