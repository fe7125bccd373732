#pragma once
// Makes many short texts (the names and phones of an address book's records) that
// share small blocks, four or five texts to a block, instead of a block of their own
// each.
//
// Each text it makes is an ordinary QString: it holds a reference on its block, so
// the block lives as long as any text made in it, whoever keeps that text and
// whatever waits in between; copies share it too, and a text that is changed gets a
// block of its own as any shared QString does (with room for what lay before it in
// the shared block, which is why blocks are small). Only the block's unused room is
// kept until the last of its texts goes. Not for use on two threads at once; the
// texts it made may go anywhere.

#include <QString>
#include <QStringView>

class SharedTextWriter
{
public:
    SharedTextWriter() = default;
    SharedTextWriter(const SharedTextWriter &) = delete;
    SharedTextWriter &operator=(const SharedTextWriter &) = delete;

    // The same text as text.toString().
    QString make(QStringView text);

private:
    QString m_block; // its room beyond m_used is what later texts are written to
    qsizetype m_used = 0;
};
