/*
 * Reads whole files into memory with a state that tells a missing file from an unreadable one,
 * renames damaged files to a free name beside the original, and remembers paths that must stay
 * unwritten. Reading and renaming report failure through their results and the log. The set of
 * held paths is shared by all threads under one mutex; hold() only records a path, so code that
 * writes has to ask held() first.
 */
#include "core/datafile.h"

#include "core/logcategories.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards the set in heldPaths(); lock it before touching the set.
QMutex s_heldLock;
QSet<QString> &heldPaths()
{
    static QSet<QString> paths;
    return paths;
}

// lstat() looks at a link itself, so a dangling link counts as present. Errors other than ENOENT
// count as present too, which keeps an uncertain name from being used as a target.
bool exists(const QByteArray &path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 || errno != ENOENT;
}

// rename(2) that never replaces what is at to.
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the kernel or the file system lacks the flag, so the plain way
    // below is tried. After others, such as EEXIST, errno is left for keepAside() to judge.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    return !exists(to) && ::rename(from.constData(), to.constData()) == 0;
}

DataFile::Contents readWhole(const QString &path)
{
    using Contents = DataFile::Contents;
    constexpr qint64 MaxBytes = DataFile::MaxBytes;
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? Contents::Missing : Contents::Unreadable, {}};
    if (S_ISDIR(info.st_mode))
        return {Contents::NotAFile, {}};
    // A symbolic link ends here as well, even one to a regular file, since lstat() does not follow
    // it.
    if (!S_ISREG(info.st_mode))
        return {Contents::Unreadable, {}};
    // The path may have changed since lstat(): O_NOFOLLOW refuses a link put there meanwhile, and
    // O_NONBLOCK keeps the open from hanging on a pipe. fstat() then checks what was really
    // opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {Contents::Unreadable, {}};
    Contents contents{Contents::Unreadable, {}};
    struct stat opened = {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size <= MaxBytes) {
        try {
            QByteArray bytes(qsizetype(opened.st_size), Qt::Uninitialized);
            qsizetype done = 0;
            bool failed = false;
            // Read to the end, however the size changed since it was asked.
            for (;;) {
                // A full buffer does not prove the end of the file; only a read of 0 does. A file
                // of 100 bytes fills its buffer, gets 65536 more, reads 0 and is cut back to 100.
                if (done == bytes.size()) {
                    if (bytes.size() >= MaxBytes) {
                        failed = true;
                        break;
                    }
                    bytes.resize(bytes.size() + 65536);
                }
                const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    failed = true;
                    break;
                }
                if (n == 0)
                    break;
                done += qsizetype(n);
            }
            if (!failed) {
                bytes.truncate(done);
                contents = {Contents::Read, std::move(bytes)};
            }
        } catch (const std::bad_alloc &) {
            // Caught here so that running out of memory counts as unreadable and the descriptor is
            // still closed below.
            contents = {Contents::Unreadable, {}};
        }
    }
    ::close(fd);
    return contents;
}

} // namespace

DataFile::Contents DataFile::read(const QString &path)
{
    Contents contents = readWhole(path);
    switch (contents.state) {
    case Contents::Read:
        qCDebug(lcFiles).noquote() << "read" << path << contents.bytes.size() << "bytes";
        break;
    case Contents::Missing: qCDebug(lcFiles).noquote() << "no file" << path; break;
    case Contents::Unreadable: qCInfo(lcFiles).noquote() << "could not read" << path; break;
    case Contents::NotAFile: qCInfo(lcFiles).noquote() << "not a file:" << path; break;
    }
    return contents;
}

QString DataFile::keepAside(const QString &path, const QDateTime &now)
{
    const QString base =
        path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QByteArray from = QFile::encodeName(path);
    // The first try has no number; further files kept within the same second get "-2", "-3" and so
    // on up to "-999".
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        const QByteArray to = QFile::encodeName(target);
        if (exists(to))
            continue;
        if (renameNoReplace(from, to)) {
            qCInfo(lcFiles).noquote() << "kept aside" << path << "as" << target;
            return target;
        }
        // EEXIST means that the name was taken after the check above, so the next number is tried.
        // Another number would not cure other errors.
        if (errno != EEXIST)
            break;
    }
    qCInfo(lcFiles).noquote() << "could not keep aside" << path;
    return {};
}

void DataFile::hold(const QString &path)
{
    const QMutexLocker locker(&s_heldLock);
    // Cleaning makes "a//b" and "a/./b" the same entry. It does not resolve links or make a
    // relative path absolute, so callers must name a file the same way in both calls.
    heldPaths().insert(QDir::cleanPath(path));
    qCInfo(lcFiles).noquote() << "held as it is, never written:" << path;
}

bool DataFile::held(const QString &path)
{
    const QMutexLocker locker(&s_heldLock);
    return !heldPaths().isEmpty() && heldPaths().contains(QDir::cleanPath(path));
}
