#pragma once
// Reading the files of the data folder without losing them: a file is read without
// following a symbolic link, and one that cannot be read or is damaged is moved
// aside under a name of its own rather than written over.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DataFile
{
public:
    struct Contents {
        enum State {
            Missing,    // nothing of that name
            Read,       // bytes holds the whole file
            Unreadable, // a file (or a link) that could not be read in full
            NotAFile,   // a folder or other thing that no file write can replace
        };
        State state = Missing;
        QByteArray bytes;
    };

    // The whole file. A symbolic link (whatever it points to), a file that cannot be
    // opened or read to its end, and one too big to hold in memory are Unreadable:
    // a write would replace them. A folder is NotAFile: a write fails on it.
    static Contents read(const QString &path);

    // Moves what is at path (a file, a link itself, a folder) beside itself as
    // "<name>.damaged-<date>-<time>" (with "-2", "-3", ... when that is taken),
    // never replacing anything. The new path, or empty when it could not be moved.
    static QString keepAside(const QString &path,
                             const QDateTime &now = QDateTime::currentDateTime());

    // A damaged file that could not be moved aside: SafeFile refuses to write it for
    // the rest of the run, so it stays as it is.
    static void hold(const QString &path);
    static bool held(const QString &path);

    // Files bigger than this are not read into memory.
    static constexpr qint64 MaxBytes = qint64(1) << 30;
};
