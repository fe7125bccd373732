#include "core/sharedtextwriter.h"

#include <algorithm>

namespace {

// Code units per block: four or five names and phones, the block with its header a
// small allocation. Kept small on purpose: a text that grows (a copy with something
// appended, say) is made anew by QString with room for what lay before it in the
// block, so the block's size bounds what such a copy wastes.
constexpr qsizetype BlockUnits = 116;
// A text longer than this gets a block of its own, so that no block is left mostly
// empty behind it.
constexpr qsizetype LongText = 60;

} // namespace

QString SharedTextWriter::make(QStringView text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > LongText)
        return text.toString();
    // Each text ends in a zero, as every QString's characters do.
    if (m_block.isNull() || BlockUnits - m_used < size + 1) {
        m_block = QString(BlockUnits, Qt::Uninitialized);
        m_used = 0;
    }
    QString::DataPointer &block = m_block.data_ptr();
    // Written through the pointer, not through the QString: the block is shared with
    // the texts made in it, which never look beyond their own characters.
    char16_t *const at = block.data() + m_used;
    std::copy_n(text.utf16(), size, at);
    at[size] = u'\0';
    m_used += size + 1;
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), at, size));
}
