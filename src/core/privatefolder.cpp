#include "core/privatefolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions othersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

void tightenOne(const QFileInfo &info)
{
    if (info.isSymLink())
        return;
    const QFileDevice::Permissions rights = info.permissions();
    if (rights & othersRights)
        QFile::setPermissions(info.filePath(), rights & ~othersRights);
}

} // namespace

bool PrivateFolder::make(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        // Created with the owner's rights only; the umask can take rights away but
        // never add any.
        QDir().mkdir(path,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    tightenOne(QFileInfo(path));
    return QFileInfo(path).isDir();
}

void PrivateFolder::tighten(const QString &path)
{
    const QFileInfo top(path);
    if (!top.isDir() || top.isSymLink())
        return;
    tightenOne(top);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        tightenOne(it.fileInfo());
    }
}
