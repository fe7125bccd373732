#include "uifont.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

QFont UiFont::tahoma(int pointSize)
{
    QFont font(QStringLiteral("Tahoma"));
    // Without Tahoma, a face with Arial's widths keeps every caption inside the room
    // the layout gives it; the usual sans-serif fallback runs a tenth wider.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelsAt96Dpi(pointSize));
    return font;
}

int UiFont::pixelsAt96Dpi(int pointSize)
{
    return (pointSize * 96 + 36) / 72;
}

void UiFont::applyWindowLook(QWidget *window)
{
    window->setFont(tahoma(8));
    window->setAutoFillBackground(true);
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(colours);
}

bool UiFont::hasMarlett()
{
    return QFontDatabase::families().contains(QStringLiteral("Marlett"));
}

QFont UiFont::marlett(int pixelSize)
{
    QFont font(QStringLiteral("Marlett"));
    font.setPixelSize(pixelSize);
    return font;
}

QList<int> UiFont::addWineFonts(const QString &folder)
{
    struct Face {
        const char *family;
        const char *file;
    };
    static constexpr Face faces[] = {{"Tahoma", "tahoma.ttf"},
                                     {"Tahoma", "tahomabd.ttf"},
                                     {"Marlett", "marlett.ttf"},
                                     {"MS Sans Serif", "ms_sans_serif.ttf"}};
    // A face the system has (a real Tahoma) goes first, bold style and all.
    const QStringList system = QFontDatabase::families();
    const QDir dir(folder);
    QList<int> added;
    for (const Face &face : faces) {
        const QString path = dir.filePath(QString::fromLatin1(face.file));
        if (system.contains(QString::fromLatin1(face.family)) || !QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0)
            added.append(id);
    }
    return added;
}
