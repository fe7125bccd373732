// A long conversation on the message center page: a contact whose history holds
// 20,000 messages (sent messages and replies, some with web addresses), shown as a
// click on the contact shows it, then scrolled to the oldest message a page at a
// time, then a new reply and a sent message added as the reply synchronisation and
// the send flow add them.
//
// Reported (medians of the rounds; every round a fresh page):
//   open           the click's call, until it returns (wall and processor time)
//   open_stall     the longest the event loop stood still from the click until the
//                  view had settled (a 5 ms timer's longest gap)
//   open_settled   from the click until the view holds the whole conversation
//   scroll_step    the longest single page step on the way to the oldest message,
//                  the step drawn (scroll_total: every step)
//   append         one more reply shown in the open conversation, and its stall
//
//   bench_conversation [messages [rounds]]   (20000 3)
// Needs a display or QT_QPA_PLATFORM=offscreen.

#include "benchmeasures.h"

#include "addressbook/answerreaders.h"
#include "core/contactdata.h"
#include "support/uiclient.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/messagecenter/trichediturl.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

using namespace BenchMeasures;

QString randomText(std::mt19937 &random, int i)
{
    static const char *const words[] = {"hello", "see",     "you",  "at",    "the",   "office",
                                        "ok",    "thanks",  "call", "me",    "later", "when",
                                        "done",  "meeting", "is",   "moved", "to",    "friday"};
    std::uniform_int_distribution<int> length(20, 160);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    const int target = length(random);
    QString text;
    while (text.size() < target)
        text += QLatin1String(words[pick(random)]) + QLatin1Char(' ');
    if (i % 10 == 3)
        text += QStringLiteral("see https://example.com/page?id=%1 ").arg(i);
    if (i % 7 == 0)
        text += QStringLiteral("\nsecond line");
    return text;
}

// Spins the event loop until the view holds a paragraph per message (every message
// here is one paragraph), then 100 ms more; settledMs is when it held them all.
void settle(TRichEditURL *view, int paragraphs, QElapsedTimer &since, double &settledMs)
{
    QElapsedTimer limit;
    limit.start();
    while (view->document()->blockCount() < paragraphs && limit.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settledMs = msSince(since);
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Figures {
    QList<double> open, openCpu, openStall, settled, scrollStep, scrollTotal, append, appendStall,
        sent, sentStall;
};

void round(int messages, Figures &figures)
{
    UiClient client(nullptr, QString(), QUrl(QStringLiteral("https://web.example:8443")));
    client.settings->SelectUser(QStringLiteral("alice"));
    ReadCountries(client.session, {QStringLiteral("47\tNO\tNorway\t47")});
    ReadGroups(client.session, {});
    ReadContacts(client.session, {QStringLiteral("1\t0\t\tAnna\t4712345\t47\t0")}, {});
    ContactData &anna = *client.session.findContactById(1);
    client.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(12, 0));
    std::mt19937 random(4711);
    const quint32 base = QDateTime(QDate(2026, 9, 1), QTime(8, 0)).toSecsSinceEpoch();
    anna.messages.reserve(messages);
    for (int i = 0; i < messages; ++i)
        anna.messages.append(
            {i % 2 == 0 ? 0 : 1000 + i, base + quint32(i) * 360, randomText(random, i)});

    TFrameMessageCenter page(*client.context, client.flows->messageCenter);
    page.resize(760, 520);
    page.SetUpPage();
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        std::fprintf(stderr, "bench: the page was not shown\n");
    auto *view = page.findChild<TRichEditURL *>(QStringLiteral("RichEditURL"));
    QCoreApplication::processEvents();

    // Open: the click's call from inside the event loop, as a click makes it.
    StallProbe probe;
    QElapsedTimer wall;
    double callMs = 0;
    double callCpu = 0;
    probe.start();
    QTimer::singleShot(20, &page, [&] {
        wall.start();
        const double cpu = cpuMs();
        page.ShowConversation(anna);
        callMs = msSince(wall);
        callCpu = cpuMs() - cpu;
    });
    QTest::qWait(30);
    double settledMs = 0;
    settle(view, messages, wall, settledMs);
    figures.openStall << double(probe.stop());
    figures.open << callMs;
    figures.openCpu << callCpu;
    figures.settled << settledMs;
    const QString shown = view->toPlainText();
    if (!shown.contains(anna.messages.at(0).text.left(20)) ||
        !shown.trimmed().endsWith(anna.messages.last().text.trimmed()))
        std::fprintf(stderr, "bench: the conversation is not shown whole\n");
    QScrollBar *bar = view->verticalScrollBar();
    if (bar->value() != bar->maximum())
        std::fprintf(stderr, "bench: the conversation does not end on the newest message\n");

    // Scroll to the oldest, a page at a time, each step drawn.
    double longest = 0;
    QElapsedTimer total;
    total.start();
    while (bar->value() > bar->minimum()) {
        QElapsedTimer step;
        step.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        view->viewport()->repaint();
        longest = std::max(longest, msSince(step));
    }
    figures.scrollStep << longest;
    figures.scrollTotal << msSince(total);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();

    // A reply for the open conversation, as the synchronisation files it and the
    // page shows it; then a message the user sent.
    const auto add = [&](qint32 id, QList<double> &time, QList<double> &stall) {
        anna.messages.append({id, base + quint32(messages) * 360, QStringLiteral("Back soon")});
        double addMs = 0;
        probe.start();
        QTimer::singleShot(10, &page, [&] {
            wall.start();
            page.ShowConversation(anna);
            addMs = msSince(wall);
        });
        QTest::qWait(20);
        double settled = 0;
        settle(view, int(anna.messages.size()), wall, settled);
        stall << double(probe.stop());
        time << std::max(addMs, settled);
        if (!view->toPlainText().trimmed().endsWith(QStringLiteral("Back soon")))
            std::fprintf(stderr, "bench: the new message is not shown\n");
    };
    add(999999, figures.append, figures.appendStall);
    add(0, figures.sent, figures.sentStall);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int messages = args.size() > 1 ? args.at(1).toInt() : 20000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 3;
    Figures figures;
    for (int i = 0; i < rounds; ++i)
        round(messages, figures);
    const auto print = [messages](const char *name, const QList<double> &values) {
        std::printf("conversation_%s/messages:%d %.3f ms\n", name, messages, median(values));
    };
    print("open", figures.open);
    print("open_cpu", figures.openCpu);
    print("open_stall", figures.openStall);
    print("open_settled", figures.settled);
    print("scroll_step", figures.scrollStep);
    print("scroll_total", figures.scrollTotal);
    print("append", figures.append);
    print("append_stall", figures.appendStall);
    print("sent", figures.sent);
    print("sent_stall", figures.sentStall);
    return 0;
}
