// Reading history files: our load (file, XML, Base64, code page, the entries kept in
// the contact) timed against a plain Expat parse of the same files in the same run,
// and the heap a loaded message costs.
//
//   bench_historyload [contacts [messages per contact [rounds]]]   (2000 20 7)
//
// Prints the best round of each side (CPU time of the thread) and their ratio, then
// the heap per message.

#include "core/contactdata.h"
#include "core/session.h"
#include "messaging/historyfile.h"
#include "messaging/messagehistory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <expat.h>
#include <limits>
#include <malloc.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// CPU time of this thread: on a busy machine the wall clock also counts the time
// the scheduler gives to others.
qint64 cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// SMS-like texts: words of plain letters, every fifth text with an accented letter
// that the code page holds.
QString randomText(std::mt19937 &random)
{
    static const char *const words[] = {"hello", "see",     "you",  "at",    "the",   "office",
                                        "ok",    "thanks",  "call", "me",    "later", "when",
                                        "done",  "meeting", "is",   "moved", "to",    "friday"};
    std::uniform_int_distribution<int> length(20, 160);
    std::uniform_int_distribution<int> pick(0, std::size(words) - 1);
    const int target = length(random);
    QString text;
    while (text.size() < target)
        text += QLatin1String(words[pick(random)]) + QLatin1Char(' ');
    if (random() % 5 == 0)
        text += QChar(0x00E9);
    return text;
}

struct Account {
    Session session;
    std::unique_ptr<MessageHistory> history;
    qint64 textBytes = 0; // UTF-16 bytes of every text
    int messageCount = 0;
};

void writeHistories(Account &account, int contacts, int perContact)
{
    std::mt19937 random(15);
    const MessageHistory::SaveBatch batch(*account.history);
    for (int c = 1; c <= contacts; ++c) {
        auto *contact = new ContactData(QStringLiteral("Contact %1").arg(c), 0);
        contact->isGroup = false;
        contact->id = c;
        account.session.ContactList.append(QString::number(c), contact);
        for (int m = 0; m < perContact; ++m) {
            const QString text = randomText(random);
            // Every other entry a reply, as a conversation goes back and forth.
            const qint32 id = m % 2 == 0 ? 0 : c * 100 + m;
            account.history->AddMessage(*contact, text, id, quint32(1700000000 + m * 60));
            account.textBytes += text.size() * qint64(sizeof(QChar));
            ++account.messageCount;
        }
    }
}

// What Expat alone costs: the same file read, the same parser set-up, element
// handlers that do nothing.
void XMLCALL noStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL noEnd(void *, const XML_Char *) {}

qint64 plainExpat(const QString &folder, int contacts)
{
    const qint64 start = cpuNow();
    for (int c = 1; c <= contacts; ++c) {
        QFile file(HistoryFilePath(folder, c));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = file.readAll();
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetElementHandler(parser, noStart, noEnd);
        if (XML_Parse(parser, bytes.constData(), int(bytes.size()), 1) == XML_STATUS_ERROR)
            std::abort();
        XML_ParserFree(parser);
    }
    return cpuNow() - start;
}

std::vector<std::unique_ptr<ContactData>> freshContacts(int contacts)
{
    std::vector<std::unique_ptr<ContactData>> records;
    records.reserve(contacts);
    for (int c = 1; c <= contacts; ++c) {
        auto contact = std::make_unique<ContactData>(QStringLiteral("Contact %1").arg(c), 0);
        contact->isGroup = false;
        contact->id = c;
        records.push_back(std::move(contact));
    }
    return records;
}

qint64 ourLoad(MessageHistory &history, std::vector<std::unique_ptr<ContactData>> &records,
               int expected)
{
    const qint64 start = cpuNow();
    for (auto &contact : records)
        history.LoadHistory(*contact);
    const qint64 elapsed = cpuNow() - start;
    qint64 loaded = 0;
    for (const auto &contact : records)
        loaded += contact->messages.size();
    if (loaded != expected)
        std::abort();
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int perContact = argc > 2 ? std::atoi(argv[2]) : 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    if (contacts <= 0 || perContact <= 0 || rounds <= 0)
        return 2;

    QTemporaryDir dir;
    Account account;
    account.session.DataFolder = dir.path();
    account.session.codePage = CodePage(1252);
    // A fixed clock: nothing in the files has a time of 0, but the load must not
    // depend on the wall clock either way.
    account.history = std::make_unique<MessageHistory>(account.session, [] { return 1u; });
    writeHistories(account, contacts, perContact);
    qint64 fileBytes = 0;
    for (int c = 1; c <= contacts; ++c)
        fileBytes += QFile(HistoryFilePath(dir.path(), c)).size();

    qint64 bestOurs = std::numeric_limits<qint64>::max();
    qint64 bestExpat = std::numeric_limits<qint64>::max();
    for (int r = 0; r < rounds; ++r) {
        bestExpat = std::min(bestExpat, plainExpat(dir.path(), contacts));
        auto records = freshContacts(contacts);
        bestOurs = std::min(bestOurs, ourLoad(*account.history, records, account.messageCount));
    }

    // The heap the loaded entries hold: the same records before and after the load.
    auto records = freshContacts(contacts);
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    ourLoad(*account.history, records, account.messageCount);
    const size_t after = mallinfo2().uordblks;
    const double perMessage = double(after - before) / account.messageCount;
    const double textPerMessage = double(account.textBytes) / account.messageCount;

    std::printf("history files: %d contacts x %d messages, %.1f MB\n", contacts, perContact,
                double(fileBytes) / 1e6);
    std::printf("%-28s %10.1f ms\n", "plain Expat parse (CPU)", double(bestExpat) / 1e6);
    std::printf("%-28s %10.1f ms\n", "our history load (CPU)", double(bestOurs) / 1e6);
    std::printf("%-28s %10.2f x\n", "load / Expat", double(bestOurs) / double(bestExpat));
    std::printf("%-28s %10.1f bytes\n", "heap per loaded message", perMessage);
    std::printf("%-28s %10.1f bytes\n", "  of which text (UTF-16)", textPerMessage);
    return 0;
}
