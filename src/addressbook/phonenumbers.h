#pragma once
// Phone numbers as people type and keep them, read with Google's libphonenumber: the
// country a number dialled with its international prefix belongs to, the national
// significant number the service keeps, and whether the number can exist.

#include <QString>

class PhoneNumbers
{
public:
    struct Parsed {
        // The national significant number: digits only, trunk prefix dropped. For a
        // number that could not be read at all, the text as typed, trimmed.
        QString national;
        // The region the number gives ("NO"), or empty when it gives none.
        QString region;
        // The country calling code ("47"), or empty.
        QString callingCode;
        // The number was written with an international prefix ("+47", "0047").
        bool international = false;
        // The library judges it possible (length and shape) for its region.
        bool possible = false;
        // The library knows it as a number of its region.
        bool valid = false;
    };

    // text read with defaultRegion (a two-letter code) for numbers without their
    // country's prefix; an unknown region counts as none.
    static Parsed parse(const QString &text, const QString &defaultRegion);
    // Whether text is a valid number of region.
    static bool isValidFor(const QString &text, const QString &region);
    // The calling code of a region, 0 when unknown.
    static int callingCodeOf(const QString &region);
    // The international form "+<code><national>" of a national number.
    static QString international(const QString &callingCode, const QString &national);
};
