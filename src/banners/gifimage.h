#pragma once
// A decoded GIF: the logical screen, its global colour table and the images in file
// order.

#include "banners/gifcolortable.h"
#include "banners/gifimagerecord.h"

#include <QtGlobal>

#include <optional>
#include <vector>

struct GIFImage {
    int version = 0; // 1 for "87a", 2 for "89a"
    quint16 screenWidth = 0;
    quint16 screenHeight = 0;
    std::optional<GIFColorTable> globalColorTable;
    quint8 colorBits = 0; // kept, not used
    quint8 backgroundIndex = 0;
    quint8 aspectRatio = 0; // kept, not used
    std::vector<GIFImageRecord> images;
};
