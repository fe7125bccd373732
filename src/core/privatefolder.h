#pragma once
// Folders whose contents only their owner may see: created 0700, and folders and
// files that are more open than that (left by older versions or a wide umask)
// closed to others.

#include <QString>

class PrivateFolder
{
public:
    // Creates the folder (its parent must exist) readable by the owner only, or
    // tightens it when it exists. A symbolic link in its place is moved aside
    // first (DataFile::keepAside). False when it is not a folder afterwards.
    static bool make(const QString &path);

    // Takes the group's and others' rights from the folder and from every folder
    // and file below it. Symbolic links are left alone, and so is what they point to.
    static void tighten(const QString &path);
};
