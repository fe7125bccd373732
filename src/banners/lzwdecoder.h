#pragma once
// Turns the LZW data of one GIF image (its sub-blocks joined) into colour indices.

#include <QtGlobal>

class LZWDecoder
{
public:
    enum class Status {
        Ok,           // stopped at the end code, a full buffer or the data's last bit
        CodeCutShort, // the bits of a code ran past the end of the data
    };

    struct Result {
        Status status = Status::Ok;
        qsizetype written = 0; // indices written to the front of the buffer
    };

    // The minimum code sizes the GIF format allows.
    static constexpr int MinCodeSize = 2;
    static constexpr int MaxMinCodeSize = 8;

    // Decodes data into out[0, count). Decoding stops at the end code, when count
    // indices are written (the rest of the data is ignored) or when the data is used up.
    // What out holds after the indices written is unspecified: strings are copied in
    // wide steps that may run past their end. minCodeSize must lie in
    // [MinCodeSize, MaxMinCodeSize].
    static Result decode(const uchar *data, qsizetype size, int minCodeSize, uchar *out,
                         qsizetype count);
};
