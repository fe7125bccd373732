#pragma once
// Reads a GIF87a or GIF89a file held in memory into a GIFImage: the block layout, the
// graphic control extensions, the colour tables and the LZW data of every image.
// Every read is bounded by the data and every size is checked against GIFLimits.

#include "banners/gifimage.h"
#include "banners/giflimits.h"

#include <QByteArrayView>
#include <QString>

class GIFReader
{
public:
    enum class Status {
        Ok,
        FileTooLarge,      // more bytes than the limits allow
        BadSignature,      // not "GIF"
        BadVersion,        // neither "87a" nor "89a"
        ScreenTooLarge,    // the logical screen exceeds the limits
        FrameTooLarge,     // an image exceeds the limits
        TooManyPixels,     // all images together exceed the limits
        BadGraphicControl, // a graphic control extension of the wrong size or unterminated
        BadBlock,          // a block introducer that is none of 0x21, 0x2C, 0x3B
        NoImageData,       // an image whose data is the terminator alone
        BadCodeSize,       // an LZW minimum code size outside 2..8
        CodeCutShort,      // the LZW data ends inside a code
        Truncated,         // the data ends inside a block or before the trailer
    };

    // Reads data into image (replaced whatever the outcome).
    static Status read(QByteArrayView data, GIFImage &image, const GIFLimits &limits = {});
    // A short English description, for developer tools.
    static QString statusText(Status status);
};
