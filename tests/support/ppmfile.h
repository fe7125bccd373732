/*
 * Loads an expected frame and compares a rendered picture with it. When the file cannot be opened,
 * or its header or length does not fit, read() returns an empty object, so check isNull() before
 * relying on mismatch().
 */
#pragma once
// Reads the binary PPM files (P6, maxval 255) that hold the expected frames, as
// 0xFFRRGGBB pixels like the composed picture.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

struct PpmFile {
    int width = 0;
    int height = 0;
    QList<quint32> pixels;

    bool isNull() const { return width == 0 && height == 0; }

    static PpmFile read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = file.readAll();
        // "P6", width, height, maxval, each followed by one blank.
        QList<QByteArray> fields;
        qsizetype at = 0;
        // Each pass skips blanks and takes the run up to the next one. Header comments are not
        // understood: their words count as fields, and the checks below then reject the file.
        while (fields.size() < 4 && at < data.size()) {
            while (at < data.size() && QByteArrayView(" \n\r\t").contains(data.at(at)))
                ++at;
            const qsizetype start = at;
            while (at < data.size() && !QByteArrayView(" \n\r\t").contains(data.at(at)))
                ++at;
            fields << data.mid(start, at - start);
        }
        // Steps over exactly one blank, since the first pixel bytes may themselves have a blank's
        // value. With "P6\n2 1\n255\n" the pixels start at offset 11.
        ++at;
        if (fields.size() != 4 || fields.at(0) != "P6" || fields.at(3) != "255")
            return {};
        PpmFile ppm;
        ppm.width = fields.at(1).toInt();
        ppm.height = fields.at(2).toInt();
        // The length must match exactly, which keeps the loop below inside the data; a 2x1 picture
        // needs 6 bytes. The cast comes first so that the product is not computed in int.
        if (data.size() - at != qsizetype(ppm.width) * ppm.height * 3)
            return {};
        const auto *rgb = reinterpret_cast<const uchar *>(data.constData() + at);
        ppm.pixels.reserve(qsizetype(ppm.width) * ppm.height);
        for (qsizetype i = 0; i < qsizetype(ppm.width) * ppm.height; ++i, rgb += 3)
            ppm.pixels << (0xFF000000u | (quint32(rgb[0]) << 16) | (quint32(rgb[1]) << 8) | rgb[2]);
        return ppm;
    }

    // Empty when the picture equals this one, else where it first differs.
    QString mismatch(const quint32 *picture, int pictureWidth, int pictureHeight) const
    {
        if (pictureWidth != width || pictureHeight != height)
            return QStringLiteral("size %1x%2, expected %3x%4")
                .arg(pictureWidth)
                .arg(pictureHeight)
                .arg(width)
                .arg(height);
        // The picture must be rows of width pixels without padding. At width 4, index 6 is
        // reported as 2,1.
        for (qsizetype i = 0; i < pixels.size(); ++i) {
            // Alpha is compared too but not printed, so two equal colours in the message mean that
            // only the alpha differs.
            if (picture[i] != pixels.at(i))
                return QStringLiteral("first difference at %1,%2: %3, expected %4")
                    .arg(i % width)
                    .arg(i / width)
                    .arg(picture[i] & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(pixels.at(i) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
        return {};
    }
};
