#pragma once
// How much a GIF from outside may ask of us: refused beyond these, so a hostile file
// cannot make the reader allocate or work without bound.

#include <QtGlobal>

struct GIFLimits {
    // A larger file is refused before it is read.
    qsizetype maxFileBytes = qsizetype{8} * 1024 * 1024;
    // The logical screen and every frame, in each direction.
    int maxDimension = 8192;
    // The decoded pixels of all frames together (one byte each): two full-size frames'
    // worth. A few bytes of LZW data can claim a whole frame, so the frame count alone
    // would not bound the memory.
    qint64 maxTotalPixels = qint64(8192) * 8192 * 2;
};
