#pragma once
// The program's named colours, shared by the drawn controls and the pages.

#include <QColor>

namespace UiColors {

// Links, the menu frame, the tool bar's captions and the tree's selection.
inline QColor linkBlue()
{
    return {70, 108, 169};
}

// The light fill of text fields, hints, lit menu items and the contact tree.
inline QColor lightFill()
{
    return {249, 249, 250};
}

} // namespace UiColors
