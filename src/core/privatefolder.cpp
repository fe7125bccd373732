#include "core/privatefolder.h"

#include "core/datafile.h"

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
    // A link in the folder's place is never followed (the files would go wherever it
    // points): it is kept aside as damaged and a folder of our own takes its place.
    if (info.isSymLink())
        DataFile::keepAside(path);
    if (!QFileInfo(path).exists()) {
        // Created with the owner's rights only; the umask can take rights away but
        // never add any.
        QDir().mkdir(path,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QFileInfo made(path);
    tightenOne(made);
    return made.isDir() && !made.isSymLink();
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
