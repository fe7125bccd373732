/*
 * Turns a grabbed control and its stored PNG into the same pixel format, with text areas painted
 * over, and compares them pixel by pixel with no tolerance. The result is a text that is empty on
 * success, which the macro at the end turns into a test failure when it is not. In update mode the
 * masked image is saved and counts as a match, so such a run checks nothing.
 */
#pragma once
// Compares a grabbed control with its reference PNG in the test data folder; with
// OVIK_UPDATE_REFERENCES=1 in the environment it writes the reference instead.
// Areas that hold text are masked out, so the comparison does not depend on the fonts.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QtGlobal>

class ReferenceImage
{
public:
    // Empty when `image` matches the reference called `name`, else what differs.
    static QString mismatch(const QImage &image, const QString &name,
                            const QList<QRect> &textAreas = {})
    {
        const QString path = QStringLiteral(OVIK_TEST_DATA_DIR "/") + name + QStringLiteral(".png");
        const QImage actual = masked(image, textAreas);
        if (qEnvironmentVariableIntValue("OVIK_UPDATE_REFERENCES") == 1) {
            QDir().mkpath(QStringLiteral(OVIK_TEST_DATA_DIR));
            if (!actual.save(path))
                return QStringLiteral("cannot write ") + path;
            return {};
        }
        // No areas are needed here, as the file was saved with its text already covered. When a
        // test changes its areas, the reference has to be written again.
        const QImage expected = masked(QImage(path), {});
        if (expected.isNull())
            return QStringLiteral("no reference ") + path +
                   QStringLiteral(" (run with OVIK_UPDATE_REFERENCES=1 to make it)");
        // Must come before the loop, which reads both images at the same coordinates.
        if (expected.size() != actual.size())
            return QStringLiteral("size %1x%2, reference %3x%4")
                .arg(actual.width())
                .arg(actual.height())
                .arg(expected.width())
                .arg(expected.height());
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                if (actual.pixel(x, y) != expected.pixel(x, y))
                    return QStringLiteral("first difference at %1,%2: %3, reference %4")
                        .arg(x)
                        .arg(y)
                        .arg(QColor(actual.pixel(x, y)).name(),
                             QColor(expected.pixel(x, y)).name());
            }
        }
        return {};
    }

private:
    static QImage masked(const QImage &image, const QList<QRect> &areas)
    {
        QImage copy = image.convertToFormat(QImage::Format_RGB32);
        if (copy.isNull() || areas.isEmpty())
            return copy;
        // The painter would otherwise scale the areas: at a ratio of 2, a 10x10 area would cover
        // 20x20 pixels.
        copy.setDevicePixelRatio(1.0);
        QPainter painter(&copy);
        for (const QRect &area : areas)
            painter.fillRect(area, QColor(255, 0, 255));
        return copy;
    }
};

// The ## drops the comma when no text areas are given. QVERIFY2 returns from the function around
// it, so this belongs in a function returning void.
#define OVIK_COMPARE_REFERENCE(image, name, ...)                                                   \
    do {                                                                                           \
        const QString ovikMismatch = ReferenceImage::mismatch((image), (name), ##__VA_ARGS__);     \
        QVERIFY2(ovikMismatch.isEmpty(), qPrintable(ovikMismatch));                                \
    } while (false)
