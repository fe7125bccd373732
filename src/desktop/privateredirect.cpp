/*
 * Writes a small HTML page that forwards the browser to a given address, and returns the page's
 * file URL. pageFor() first gets the private folder ready, then clears out expired pages, and
 * finally writes a new one under a random name. Any failure ends in an empty URL, with the reason
 * in error if the caller passed one.
 */
#include "desktop/privateredirect.h"

#include "core/privatefolder.h"
#include "core/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// Covers both kinds of quotes: "a&b='x'" becomes "a&amp;b=&#39;x&#39;".
QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

void removeOldPages(const QString &folder)
{
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-PrivateRedirect::keepSeconds);
    const QDir dir(folder);
    // The pattern must keep matching the names pageFor() gives, or old pages would stay. A page
    // that cannot be removed is passed over.
    for (const QFileInfo &page :
         dir.entryInfoList({QStringLiteral("redirect-*.html")}, QDir::Files | QDir::Hidden)) {
        if (page.lastModified().toUTC() < oldest)
            QFile::remove(page.filePath());
    }
}

} // namespace

QString PrivateRedirect::folder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QStringLiteral("OvikClient"));
}

QUrl PrivateRedirect::pageFor(const QUrl &target, QString *error)
{
    const QString where = folder();
    if (where.isEmpty() || !PrivateFolder::make(where)) {
        if (error)
            *error = QStringLiteral("The private runtime folder cannot be used.");
        return {};
    }
    removeOldPages(where);
    const QString address = htmlEscaped(QString::fromUtf8(target.toEncoded()));
    // The single arg() call fills both places marked %1 and does not scan the inserted text again,
    // so a "%20" in the address stays as it is.
    const QByteArray page =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                       "<meta name=\"referrer\" content=\"no-referrer\">\n"
                       "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n"
                       "<title>OvikClient</title></head>\n"
                       "<body><p><a href=\"%1\">Account Features</a></p></body></html>\n")
            .arg(address)
            .toUtf8();
    // The 64-bit number is padded to 16 hex digits: 255 gives "redirect-00000000000000ff.html".
    const QString name =
        QStringLiteral("redirect-%1.html")
            .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString path = QDir(where).filePath(name);
    const SafeFile::Result written = SafeFile::write(path, page, SafeFile::Access::Private);
    if (!written.ok()) {
        if (error)
            *error = written.error;
        return {};
    }
    return QUrl::fromLocalFile(path);
}
