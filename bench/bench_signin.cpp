// A real sign-in to a large account: the sandbox seeded with 10,000 contacts in 200
// groups (20 messages in each history), with 100,000 contacts (10 each) and with
// 1,000,000 contacts (no history files), the history files in the client's data
// folder, the whole chain over HTTPS, then the tree built as the message center
// builds it after a sign-in.
//
// Reported per account (median of the runs, each run a fresh process so that its
// memory is the sign-in's own):
//   signin        the sign-in chain and the tree build, as from Return to the tree
//                 (and signin_cpu, this process's processor time in it)
//   fetch         the "get_contacts" answer over HTTPS, split into lines
//   parse         reading those lines into the contact list (no histories)
//   tree          the first tree build from the lists
//   history_cpu   reading every history file into its contact (processor time), the
//                 best of two passes; history_first_cpu is the first pass alone, which
//                 also pays for the first touch of the memory the kept messages take
//   expat_cpu     a plain Expat parse of the same files (read and parsed, no handlers'
//                 work), the best of two passes taken in turns with ours, and
//                 history/expat as a ratio
//   stall         the longest the event loop went without turning during the sign-in
//                 and the tree build (a 5 ms timer's longest gap)
//   rss           memory after the sign-in, its peak, and the contacts answer's size
//   replies       a reply synchronisation that meets a contact added since the sign-in
//                 and so reads the address book again, and its longest stall
//   import        an import of 300 contacts into the signed-in book through the import
//                 item's own code (one command each, the tree sorted now and then), its
//                 time per contact, its processor time and its longest stall
//   *_bare        the same sign-in and synchronisation without any history file (an
//                 account without histories has only these)
//   floor_*       the floor program (signinfloor) on the same "get_contacts" answer,
//                 run after every sign-in: its processor time and peak memory; then
//                 signin_cpu_vs_floor and signin_wall_vs_floor (the sign-in's
//                 processor and wall time over the floor's processor time),
//                 peak_per_contact (the sign-in's peak memory above the program's
//                 baseline, per contact; floor_peak_per_contact the same for the
//                 floor) and peak_vs_floor
//
//   bench_signin [--accounts 10000:20,100000:10,1000000:0] [--runs 3] [--work DIR]
//                [--benchmark_format=csv]   (or BENCHMARK_FORMAT=csv, as Google Benchmark)
// --work keeps the generated accounts (default: bench-data in the current folder).
// For a heap profile of the signed-in program: BENCH_CHILD_WRAPPER=heaptrack runs every
// sign-in under that program, and BENCH_STOP_AFTER_SIGNIN=1 ends each run right after
// the sign-in, so that what is still allocated at the end is what the sign-in left.

#include "benchmeasures.h"
#include "sandboxprocess.h"
#include "signinaccount.h"
#include "silentfeedback.h"

#include "addressbook/addressbookeditor.h"
#include "addressbook/answerreaders.h"
#include "addressbook/contactlisttransfer.h"
#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "settings/oviksettings.h"
#include "signin/signinflow.h"
#include "signin/updatecheck.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <expat.h>
#include <optional>

namespace {

using namespace BenchMeasures;

double mib(qint64 kib)
{
    return double(kib) / 1024.0;
}

void noStart(void *, const XML_Char *, const XML_Char **) {}
void noEnd(void *, const XML_Char *) {}

// Each file read whole and parsed in one call, as the history reader is told to.
bool expatParse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray document = file.readAll();
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, noStart, noEnd);
    const bool ok =
        XML_Parse(parser, document.constData(), int(document.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// --- one run, in a process of its own ---------------------------------------------

// How many contacts the import appends.
constexpr int ImportedContacts = 300;

int measure(const QStringList &args)
{
    // --bare: a data folder without history files, the sign-in's own part.
    const bool bare = args.contains(QStringLiteral("--bare"));
    QTemporaryDir emptyFolder;
    const QString clientFolder =
        bare ? emptyFolder.path() : args.value(args.indexOf(QStringLiteral("--measure")) + 1);
    const QString serviceFolder = args.value(args.indexOf(QStringLiteral("--service")) + 1);
    const quint16 port = quint16(args.value(args.indexOf(QStringLiteral("--port")) + 1).toUInt());

    Session session;
    session.codePage = CodePage(1252);
    session.AppVersion = QStringLiteral("1.0.0.0");
    session.DataFolder = clientFolder;
    OvikSettings settings(clientFolder, session.codePage, nullptr, false);
    settings.generalSettings.checkUpdates = false;

    CommandChannel::Config config;
    config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1/ovik/").arg(port));
    config.extraCa = QSslCertificate::fromPath(SandboxProcess::caFile());
    config.userAgent = QStringLiteral("OvikClient/1.0.0.0");
    config.transferTimeoutMs = 120000;
    CommandChannel channel(session, config);
    SilentFeedback feedback;
    MessageHistory history(session);
    UpdateCheck updateCheck(session, channel, feedback, QUrl(QStringLiteral("https://127.0.0.1")));
    QCollator collator{QLocale(QLocale::English)};
    ContactTreeModel tree(session, settings, collator);
    SignInFlow signIn(session, settings, channel, feedback, history, updateCheck, tree);

    const auto print = [bare](const char *name, double value, const char *unit) {
        std::printf("%s%s %.3f %s\n", name, bare ? "_bare" : "", value, unit);
    };

    // Loads what the first sign-in would load anyway (TLS, the code page's
    // converter), so the run measures the sign-in and not the first use of a library.
    {
        QueueProcessorCommand warm = Commands::getCountry(session);
        channel.ProcessCommand(warm);
        (void)session.codePage.encodeBase64(QStringLiteral("\u00e9"));
    }
    const qint64 baseline = statusKiB("VmRSS:");

    StallProbe probe;
    probe.start();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    const QString result = signIn.SignIn(nullptr, QString::fromLatin1(SignInAccount::login),
                                         QString::fromLatin1(SignInAccount::password), false);
    tree.RebuildTree();
    const double signinMs = msSince(timer);
    const double signinCpuMs = cpuMs() - cpuStart;
    const qint64 stall = probe.stop();
    if (result != QLatin1String("E_OK")) {
        std::fprintf(stderr, "bench: sign-in failed: %s\n", qPrintable(result));
        return 1;
    }
    print("signin", signinMs, "ms");
    print("signin_cpu", signinCpuMs, "ms");
    print("stall", double(stall), "ms");
    print("rss_baseline", mib(baseline), "MiB");
    print("rss_after", mib(statusKiB("VmRSS:")), "MiB");
    print("rss_peak", mib(statusKiB("VmHWM:")), "MiB");
    // --answer FILE: the contacts answer as the service sends it, for the floor program.
    const qsizetype answerAt = args.indexOf(QStringLiteral("--answer"));
    if (answerAt >= 0) {
        QueueProcessorCommand contacts = Commands::getContacts(session);
        channel.ProcessCommand(contacts);
        QFile out(args.value(answerAt + 1));
        if (contacts.result != QLatin1String("E_OK") || !out.open(QIODevice::WriteOnly))
            return 1;
        QByteArray bytes = contacts.result.toUtf8() + "\r\n";
        for (const QString &line : std::as_const(contacts.lines))
            bytes += line.toUtf8() + "\r\n";
        out.write(bytes);
        out.close();
        std::fflush(stdout);
        std::quick_exit(0);
    }
    if (qEnvironmentVariableIsSet("BENCH_STOP_AFTER_SIGNIN")) {
        // Nothing is freed on the way out.
        std::fflush(stdout);
        std::quick_exit(0);
    }

    // The reply synchronisation at its heaviest: a reply from a contact added since
    // the sign-in, so the whole address book is read again and the tree rebuilt.
    // The contact goes again afterwards, so every run starts from the same account.
    {
        QueueProcessorCommand add = Commands::addContact(session, 0, QStringLiteral("Newcomer"),
                                                         QStringLiteral("555000111"), 183, false);
        channel.ProcessCommand(add);
        const QString newId = add.lines.value(0);
        QProcess reply;
        reply.start(SandboxProcess::binary(),
                    {QStringLiteral("reply"), QStringLiteral("--data"), serviceFolder,
                     QStringLiteral("--login"), QString::fromLatin1(SignInAccount::login),
                     QStringLiteral("--contact"), newId, QStringLiteral("Hello there")});
        if (add.result != QLatin1String("E_OK") || !reply.waitForFinished(30000) ||
            reply.exitCode() != 0) {
            std::fprintf(stderr, "bench: no reply from a new contact\n");
            return 1;
        }
        ReplySync sync(session, settings, channel, feedback, history, tree);
        probe.start();
        timer.restart();
        const QString synced = sync.Run(nullptr);
        print("replies", msSince(timer), "ms");
        print("replies_stall", double(probe.stop()), "ms");
        if (synced != QLatin1String("E_OK") || !session.findContactById(newId.toInt()))
            std::fprintf(stderr, "bench: the reply synchronisation did not read the newcomer\n");
        QueueProcessorCommand remove = Commands::delContact(session, newId);
        channel.ProcessCommand(remove);
        QFile::remove(clientFolder + QStringLiteral("/Messages/") + newId + QStringLiteral(".xml"));
    }

    if (bare)
        return 0;

    // An import into the signed-in book, as the import item appends a file's contacts:
    // one command per contact, the tree sorted now and then and at the end. The
    // contacts go again afterwards in one command, so every run starts from the same
    // account.
    {
        QList<ContactListEntry> entries;
        for (int i = 0; i < ImportedContacts; ++i) {
            // Names spread over the whole order, so that each lands somewhere else.
            const QString name =
                QChar(u'A' + i % 26) + QStringLiteral("mport %1").arg(i, 4, 10, QLatin1Char('0'));
            entries.append({name, QStringLiteral("US"),
                            QStringLiteral("5550%1").arg(i, 5, 10, QLatin1Char('0')), false});
        }
        AddressBookEditor editor(session, channel, feedback, tree);
        ContactListTransfer transfer(session, feedback, tree, editor);
        probe.start();
        timer.restart();
        const double importCpuStart = cpuMs();
        transfer.AppendContacts(nullptr, entries, QModelIndex());
        const double importMs = msSince(timer);
        print("import", importMs, "ms");
        print("import_cpu", cpuMs() - importCpuStart, "ms");
        print("import_per_contact", importMs / ImportedContacts, "ms");
        print("import_stall", double(probe.stop()), "ms");
        // The service's list form: every id followed by ",".
        QSet<QString> names;
        for (const ContactListEntry &entry : std::as_const(entries))
            names.insert(entry.name);
        QString added;
        int count = 0;
        for (const auto &entry : session.ContactList) {
            if (names.contains(entry.record->name)) {
                added += QString::number(entry.record->id) + QLatin1Char(',');
                ++count;
            }
        }
        if (count != ImportedContacts)
            std::fprintf(stderr, "bench: the import added %d of %d contacts\n", count,
                         ImportedContacts);
        QueueProcessorCommand remove = Commands::delContact(session, added);
        channel.ProcessCommand(remove);
        if (remove.result != QLatin1String("E_OK"))
            std::fprintf(stderr, "bench: the imported contacts could not be removed\n");
    }

    // The parts, one at a time, on lists read again.
    timer.restart();
    QueueProcessorCommand contacts = Commands::getContacts(session);
    channel.ProcessCommand(contacts);
    print("fetch", msSince(timer), "ms");
    qint64 answerBytes = 0;
    for (const QString &line : std::as_const(contacts.lines))
        answerBytes += line.toUtf8().size() + 2;
    print("answer", double(answerBytes) / (1024.0 * 1024.0), "MiB");

    tree.ClearTree();
    timer.restart();
    ReadContacts(session, contacts.lines, {});
    print("parse", msSince(timer), "ms");

    ContactTreeModel freshTree(session, settings, collator);
    timer.restart();
    freshTree.RebuildTree(QString());
    print("tree", msSince(timer), "ms");
    freshTree.ClearTree();

    QStringList paths;
    for (const auto &entry : session.ContactList)
        paths << clientFolder + QStringLiteral("/Messages/") + QString::number(entry.record->id) +
                     QStringLiteral(".xml");
    // Processor time: both read the same files from the page cache, so on a busy
    // machine this compares the work and not the waiting.
    double expatMs = 1e300;
    const auto runExpat = [&] {
        const double start = cpuMs();
        for (const QString &path : std::as_const(paths)) {
            if (!expatParse(path))
                std::fprintf(stderr, "bench: expat: %s\n", qPrintable(path));
        }
        expatMs = std::min(expatMs, cpuMs() - start);
    };
    // Each side's best of two passes, in turns. The first pass of ours also pays for
    // the first touch of the memory that every kept message takes (reported on its
    // own); the second finds that memory given back by the first.
    double historyFirstMs = 0.0;
    double historyMs = 1e300;
    for (int pass = 0; pass < 2; ++pass) {
        runExpat();
        const double historyStart = cpuMs();
        for (const auto &entry : session.ContactList)
            history.LoadHistory(*entry.record);
        const double passMs = cpuMs() - historyStart;
        if (pass == 0)
            historyFirstMs = passMs;
        historyMs = std::min(historyMs, passMs);
        for (const auto &entry : session.ContactList)
            entry.record->messages.clear();
    }
    print("history_first_cpu", historyFirstMs, "ms");
    print("history_cpu", historyMs, "ms");
    print("expat_cpu", expatMs, "ms");
    print("history_vs_expat", historyMs / expatMs, "x");
    return 0;
}

// --- the runs and the table -------------------------------------------------------

struct Figure {
    QString name;
    QString unit;
    QList<double> values;
};

std::optional<QList<Figure>> runAccount(const SignInAccount &account, int runs)
{
    SandboxProcess sandbox;
    if (!sandbox.start(account.serviceFolder)) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(sandbox.errorString()));
        return std::nullopt;
    }
    QList<Figure> figures;
    const QStringList common{QStringLiteral("--measure"), account.clientFolder,
                             QStringLiteral("--service"), account.serviceFolder,
                             QStringLiteral("--port"),    QString::number(sandbox.port())};
    const auto runChild = [&figures](const QString &program, const QStringList &arguments,
                                     bool wrapped) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString wrapper = qEnvironmentVariable("BENCH_CHILD_WRAPPER");
        if (!wrapped || wrapper.isEmpty())
            child.start(program, arguments);
        else
            child.start(wrapper, QStringList{program} + arguments);
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "bench: a run of %s failed\n", qPrintable(program));
            return false;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                continue;
            const QString name = QString::fromLatin1(parts.at(0));
            auto figure = std::find_if(figures.begin(), figures.end(),
                                       [&name](const Figure &f) { return f.name == name; });
            if (figure == figures.end())
                figure =
                    figures.insert(figures.end(), {name, QString::fromLatin1(parts.at(2)), {}});
            figure->values.append(parts.at(1).toDouble());
        }
        return true;
    };
    // The answer as the service sends it, for the floor program.
    QTemporaryDir scratch;
    const QString answerFile = scratch.filePath(QStringLiteral("get_contacts.txt"));
    if (!runChild(QCoreApplication::applicationFilePath(),
                  common +
                      QStringList{QStringLiteral("--bare"), QStringLiteral("--answer"), answerFile},
                  false)) {
        return std::nullopt;
    }
    const QString floorProgram = QFileInfo(QCoreApplication::applicationFilePath())
                                     .dir()
                                     .filePath(QStringLiteral("signinfloor"));
    // The runs with the histories, then as many without them, whose figures are
    // named with "_bare"; an account without histories has only the latter. Each
    // sign-in is followed by a run of the floor program on the same answer.
    const bool withHistories = account.messagesPerHistory > 0;
    for (int run = withHistories ? 0 : runs; run < 2 * runs; ++run) {
        QStringList arguments = common;
        if (run >= runs)
            arguments << QStringLiteral("--bare");
        if (!runChild(QCoreApplication::applicationFilePath(), arguments, true) ||
            !runChild(floorProgram, {answerFile}, false))
            return std::nullopt;
    }
    return figures;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

const Figure *findFigure(const QList<Figure> &figures, const QString &name)
{
    const auto it = std::find_if(figures.begin(), figures.end(),
                                 [&name](const Figure &f) { return f.name == name; });
    return it == figures.end() ? nullptr : &*it;
}

// Every sign-in figure against the floor program of the same run: processor time and
// wall time as multiples of the floor's processor time, and the peak memory above the
// program's own baseline per contact, against the floor's.
void addRatios(QList<Figure> &figures, int contacts)
{
    const Figure *floorCpu = findFigure(figures, QStringLiteral("floor_cpu"));
    const Figure *floorBase = findFigure(figures, QStringLiteral("floor_rss_baseline"));
    const Figure *floorPeak = findFigure(figures, QStringLiteral("floor_rss_peak"));
    if (!floorCpu || !floorBase || !floorPeak || contacts <= 0)
        return;
    const double floorMs = median(floorCpu->values);
    const double perContact = 1024.0 * 1024.0 / double(contacts);
    const double floorBytes = (median(floorPeak->values) - median(floorBase->values)) * perContact;
    QList<Figure> added{
        {QStringLiteral("floor_peak_per_contact"), QStringLiteral("B"), {floorBytes}}};
    for (const QString &suffix : {QString(), QStringLiteral("_bare")}) {
        const Figure *cpu = findFigure(figures, QStringLiteral("signin_cpu") + suffix);
        const Figure *wall = findFigure(figures, QStringLiteral("signin") + suffix);
        const Figure *base = findFigure(figures, QStringLiteral("rss_baseline") + suffix);
        const Figure *peak = findFigure(figures, QStringLiteral("rss_peak") + suffix);
        if (!cpu || !wall || !base || !peak)
            continue;
        const double bytes = (median(peak->values) - median(base->values)) * perContact;
        added.append({QStringLiteral("signin_cpu_vs_floor") + suffix,
                      QStringLiteral("x"),
                      {median(cpu->values) / floorMs}});
        added.append({QStringLiteral("signin_wall_vs_floor") + suffix,
                      QStringLiteral("x"),
                      {median(wall->values) / floorMs}});
        added.append({QStringLiteral("peak_per_contact") + suffix, QStringLiteral("B"), {bytes}});
        added.append(
            {QStringLiteral("peak_vs_floor") + suffix, QStringLiteral("x"), {bytes / floorBytes}});
    }
    figures.append(added);
}

int orchestrate(const QStringList &args)
{
    const auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const bool csv = args.contains(QStringLiteral("--benchmark_format=csv")) ||
                     qgetenv("BENCHMARK_FORMAT") == "csv";
    const QString work =
        option(QStringLiteral("--work"), QDir::currentPath() + QStringLiteral("/bench-data"));
    const int runs = std::max(1, option(QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    const QStringList accounts =
        option(QStringLiteral("--accounts"), QStringLiteral("10000:20,100000:10,1000000:0"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);

    if (csv)
        std::printf("name,iterations,real_time,cpu_time,time_unit,bytes_per_second,"
                    "items_per_second,label,error_occurred,error_message\n");
    for (const QString &spec : accounts) {
        const int contacts = spec.section(QLatin1Char(':'), 0, 0).toInt();
        const int messages = spec.section(QLatin1Char(':'), 1, 1).toInt();
        SignInAccount account;
        if (contacts <= 0 || !SignInAccount::prepare(account, work, contacts, messages))
            return 1;
        const std::optional<QList<Figure>> figures = runAccount(account, runs);
        if (!figures)
            return 1;
        const QString label = QStringLiteral("%1 contacts, %2 messages each, %3 MiB of histories")
                                  .arg(contacts)
                                  .arg(messages)
                                  .arg(double(account.historyBytes) / (1024.0 * 1024.0), 0, 'f', 0);
        QList<Figure> all = *figures;
        addRatios(all, contacts);
        for (const Figure &figure : std::as_const(all)) {
            const QString name =
                QStringLiteral("BM_SignIn/%1/contacts:%2").arg(figure.name).arg(contacts);
            const double value = median(figure.values);
            if (csv) {
                std::printf("\"%s\",%d,%f,%f,%s,,,\"%s\",,\n", qPrintable(name),
                            int(figure.values.size()), value, value, qPrintable(figure.unit),
                            qPrintable(label));
            } else {
                std::printf("%-44s %12.3f %-4s %s\n", qPrintable(name), value,
                            qPrintable(figure.unit), qPrintable(label));
            }
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--measure")))
        return measure(args);
    return orchestrate(args);
}
