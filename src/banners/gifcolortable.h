#pragma once
// One colour table of a GIF: the entries read from the file, the rest black.

#include <QtGlobal>

#include <array>

struct GIFColorTable {
    // Opaque black, as 0xFFRRGGBB.
    static constexpr quint32 Black = 0xFF000000u;

    // 2^((packed & 7) + 1).
    int count = 0;
    // Kept, not used.
    bool sorted = false;
    // 0xFFRRGGBB, the form the composed picture is kept in; indices at or beyond
    // count are black.
    std::array<quint32, 256> colors = filled(Black);

    static constexpr std::array<quint32, 256> filled(quint32 color)
    {
        std::array<quint32, 256> table{};
        table.fill(color);
        return table;
    }
};
