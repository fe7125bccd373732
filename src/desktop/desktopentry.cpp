/*
 * Builds the text of a desktop entry from fixed lines and a few values escaped for the format.
 * text() puts the entry together: it takes the Exec value from execValue(), which quotes the
 * program's path and sends it through stringValue(), and calls stringValue() directly for the
 * Path. Nothing is kept between calls and no file is written here.
 */
#include "desktop/desktopentry.h"

#include "core/buildconfig.h"

#include <QFileInfo>

QString DesktopEntry::execValue(const QString &executable)
{
    // Inside the double quotes of an argument, ", `, $ and \ take a backslash; "%"
    // would start a field code and is doubled. The value is then a string value,
    // whose own escapes double every backslash and spell out control characters.
    QString quoted;
    // The two rounds add up: "/opt/a$b" leaves this loop as "/opt/a\$b" and ends as "/opt/a\\$b",
    // while one backslash in the path becomes four. With the rounds swapped, "$" would keep one
    // backslash instead of two.
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return QStringLiteral("\"") + stringValue(quoted) + u'"';
}

QString DesktopEntry::stringValue(const QString &text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QString DesktopEntry::name()
{
    return QStringLiteral("OvikClient");
}

QByteArray DesktopEntry::text(const QString &executable)
{
    const QString icon = QString::fromLatin1(BuildConfig::iconName);
    // Path is a plain string value, so it takes the string escapes but no quotes: "/opt/x/client"
    // gives "/opt/x". Name and icon go in unescaped and so must hold no backslash or line break.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.4\n"
                                         "Name=") +
                          name() +
                          QStringLiteral("\n"
                                         "GenericName=SMS Client\n"
                                         "Comment=Send text messages to mobile phones and read "
                                         "the replies\n"
                                         "Exec=") +
                          execValue(executable) +
                          QStringLiteral("\n"
                                         "Path=") +
                          stringValue(QFileInfo(executable).absolutePath()) +
                          QStringLiteral("\n"
                                         "Icon=") +
                          icon +
                          QStringLiteral("\n"
                                         "Terminal=false\n"
                                         "Categories=Network;InstantMessaging;\n"
                                         "StartupNotify=true\n"
                                         "StartupWMClass=OvikClient\n");
    return entry.toUtf8();
}
