#pragma once
// One image of a GIF: its place on the logical screen, its colour table, the values of
// the graphic control extension before it, and its colour indices.

#include "banners/gifcolortable.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

struct GIFImageRecord {
    quint16 left = 0;
    quint16 top = 0;
    quint16 width = 0;
    quint16 height = 0;
    std::optional<GIFColorTable> localColorTable;
    bool interlaced = false;
    // From the graphic control extension; all 0 without one.
    int disposalMethod = 0;
    bool userInput = false;
    bool transparent = false;
    quint16 delay = 0; // hundredths of a second
    quint8 transparentIndex = 0;
    // width x height colour indices. As read, an interlaced image's rows stand in the
    // order decoded; GIFAnimation puts them in place when it takes the image.
    QByteArray pixels;
};
