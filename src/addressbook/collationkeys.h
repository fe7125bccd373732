#pragma once
// Collation keys for many texts, kept in one block: what sorting a whole address book
// by label needs. Each key is the one the collator of the tree makes for the text
// (the same locale, ignoring case, with its numeric and punctuation settings), so
// keys order exactly as that collator compares. The first eight bytes of every key
// sit beside its place in the block, so that most comparisons look no further.
//
// Made on the worker thread that sorts; when the locale's collation cannot be had
// here (the C locale, or the collation library refuses it) isValid() is false and
// the caller sorts with the collator itself.

#include <QCollator>
#include <QStringView>

#include <memory>
#include <vector>

class CollationKeys
{
public:
    // Texts are ordered as like orders them, ignoring case.
    explicit CollationKeys(const QCollator &like);
    ~CollationKeys();
    CollationKeys(const CollationKeys &) = delete;
    CollationKeys &operator=(const CollationKeys &) = delete;

    bool isValid() const { return m_collator != nullptr; }

    void reserve(size_t texts, size_t bytes);
    // Adds the key of text as the next one.
    void add(QStringView text);
    size_t size() const { return m_keys.size(); }

    // <0, 0, >0 as key a orders before, with or after key b.
    int compare(size_t a, size_t b) const;

    // The indices of the keys in key order; equal keys keep their order.
    std::vector<size_t> sortedOrder() const;

private:
    struct Key {
        quint64 head = 0;   // the first eight bytes, big-endian, zeros after the end
        quint32 offset = 0; // where the rest lies in m_bytes
        quint32 length = 0; // bytes of the key without its final zero
    };
    static int compareKeys(const Key &a, const Key &b, const unsigned char *bytes);
    bool agreesWithCollator(const QCollator &like);

    struct Collator;
    Collator *m_collator = nullptr;
    std::vector<Key> m_keys;
    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char> m_scratch;
};
