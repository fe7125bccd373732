// Runs the program's own file writers for the file tests, in a process of its own,
// so that a test can give it a file size limit or kill it in the middle of a write.
//   filewriter safefile <path> <bytes>        one SafeFile write of that many bytes
//   filewriter history <data folder> <id> <n> n messages added to that contact
//   filewriter settings <data folder> <n>     n saves of a long message
//   filewriter soak <app data> <first k>      starts as the program does on that
//                                             application-data folder, then writes
//                                             versions k, k+1, ... until killed
// It prints "ready" after the first complete soak round, the error text of a failed
// SafeFile write, and every notice the user would have seen.

#include "soakversions.h"

#include "core/safefile.h"
#include "core/session.h"
#include "core/startup.h"
#include "messaging/messagehistory.h"
#include "settings/oviksettings.h"
#include "support/recordinguserfeedback.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void printNotices(const RecordingUserFeedback &feedback)
{
    for (const QString &notice : feedback.notices)
        print(QStringLiteral("notice ") + notice);
}

int safeFile(const QString &path, qsizetype size)
{
    const SafeFile::Result result = SafeFile::write(path, QByteArray(size, 'n'));
    print(result.ok() ? QStringLiteral("ok") : QStringLiteral("error ") + result.error);
    return 0;
}

int history(const QString &dataFolder, qint32 id, int count)
{
    Session session;
    session.DataFolder = dataFolder;
    session.codePage = SoakVersions::codePage;
    RecordingUserFeedback feedback;
    MessageHistory messages(session);
    messages.setFeedback(&feedback);
    ContactData contact(QStringLiteral("Ann"), 0);
    contact.isGroup = false;
    contact.id = id;
    messages.LoadHistory(contact);
    for (int i = 0; i < count; ++i)
        messages.AddMessage(contact, SoakVersions::filler(quint32(i), 8000), 0, 1000 + i);
    print(QStringLiteral("saved %1").arg(messages.SaveHistory(contact) ? 1 : 0));
    printNotices(feedback);
    return 0;
}

int settings(const QString &dataFolder, int count)
{
    RecordingUserFeedback feedback;
    OvikSettings settings(dataFolder, SoakVersions::codePage, nullptr, false);
    settings.setFeedback(&feedback);
    for (int i = 0; i < count; ++i) {
        SoakVersions::fillSettings(settings, quint32(100 + i));
        print(QStringLiteral("saved %1 %2").arg(settings.Save() ? 1 : 0).arg(settings.saveError()));
    }
    printNotices(feedback);
    return 0;
}

[[noreturn]] void soak(const QString &appData, quint32 first)
{
    const QString dataFolder = ResolveDataFolder(appData, QCoreApplication::applicationDirPath());
    Session session;
    session.DataFolder = dataFolder;
    session.codePage = SoakVersions::codePage;
    MessageHistory messages(session);
    OvikSettings settings(dataFolder, SoakVersions::codePage, nullptr, false);
    std::vector<std::unique_ptr<ContactData>> contacts;
    for (const qint32 id : SoakVersions::contactIds) {
        contacts.push_back(std::make_unique<ContactData>());
        contacts.back()->id = id;
    }
    for (quint32 k = first;; ++k) {
        SoakVersions::fillSettings(settings, k);
        if (!settings.Save())
            print(QStringLiteral("failed ") + settings.saveError());
        for (const auto &contact : contacts) {
            SoakVersions::fillHistory(*contact, contact->id, k);
            if (!messages.SaveHistory(*contact))
                print(QStringLiteral("failed history"));
        }
        if (k == first)
            print(QStringLiteral("ready"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("safefile") && args.size() == 3)
        return safeFile(args.at(1), args.at(2).toLongLong());
    if (mode == QLatin1String("history") && args.size() == 4)
        return history(args.at(1), args.at(2).toInt(), args.at(3).toInt());
    if (mode == QLatin1String("settings") && args.size() == 3)
        return settings(args.at(1), args.at(2).toInt());
    if (mode == QLatin1String("soak") && args.size() == 3)
        soak(args.at(1), args.at(2).toUInt());
    std::fputs("usage: filewriter safefile|history|settings|soak ...\n", stderr);
    return 2;
}
