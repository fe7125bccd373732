#include "core/safefile.h"

#include "core/datafile.h"
#include "core/logcategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

SafeFile::Result failure(const QSaveFile &file, const char *fallback)
{
    QString why = file.errorString();
    if (why.isEmpty() || file.error() == QFileDevice::NoError)
        why = QString::fromLatin1(fallback);
    return SafeFile::Result{why};
}

// The temporary file is made private before the first byte goes in, so the
// contents are never readable by others, not even for a moment.
void makePrivate(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    // A file system without Unix rights (a FAT stick) refuses this; the file is
    // still worth writing there.
    (void)::fchmod(file.handle(), S_IRUSR | S_IWUSR);
#else
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

SafeFile::Result writeWhole(const QString &path, QByteArrayView bytes, SafeFile::Access access)
{
    using Result = SafeFile::Result;
    using Access = SafeFile::Access;
    if (access == Access::Private) {
        // The data folder's files are never written through a link: QSaveFile would
        // replace the file the link points to, wherever that is. The link is kept
        // aside, as a damaged file is, and the file written in its place.
        if (QFileInfo(path).isSymLink() && DataFile::keepAside(path).isEmpty())
            return Result{QStringLiteral("It is a symbolic link, which OvikClient does not write "
                                         "through, and it could not be moved aside.")};
        if (DataFile::held(path))
            return Result{QStringLiteral("It is damaged and could not be moved aside, so "
                                         "OvikClient keeps it as it is.")};
    }
    QSaveFile file(path);
    // Unbuffered, so that every write reaches the system here and its error is seen
    // with its reason; a buffered flush loses the reason of a short write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file, "The file cannot be created.");
    if (access == Access::Private)
        makePrivate(file);
    // QSaveFile::commit() lets a short write through (a full disk or a file size
    // limit cuts the new file off), so every byte is accounted for before the new
    // file may replace the old one. A write that stops short is tried again with the
    // rest, which then fails with the system's reason (or goes on, when it was only
    // interrupted). An uncommitted QSaveFile throws its temporary file away.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return failure(file, "Not every byte could be written.");
        done += qsizetype(written);
    }
    if (!file.flush())
        return failure(file, "The file could not be written to the disk.");
    if (!file.commit())
        return failure(file, "The new file could not replace the old one.");
    return {};
}

} // namespace

SafeFile::Result SafeFile::write(const QString &path, QByteArrayView bytes, Access access)
{
    Result result = writeWhole(path, bytes, access);
    if (result.ok())
        qCDebug(lcFiles).noquote() << "wrote" << path << bytes.size() << "bytes";
    else
        qCInfo(lcFiles).noquote() << "could not write" << path << "-" << result.error;
    return result;
}

void SafeFile::removeLeftovers(const QString &folder, const QString &finalNames)
{
    // QSaveFile's temporary names: the final name, a dot and six letters or digits.
    // A leftover may be cut short (where the file system has no unnamed temporary
    // files), so it is removed, never put in place of the file.
    const QRegularExpression leftover(QStringLiteral("^(?:%1)\\.[A-Za-z0-9]{6}$").arg(finalNames));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}
