// The raw "get_contacts" answer of a large address book made into lines: as the
// command channel does before any reader sees it (AnswerLines: where each line
// lies), and into a text per line (SplitAnswerLines, what the channel did before).

#include "protocol/answerlines.h"
#include "protocol/commandchannel.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

// Lines shaped like the service's contact lines: id, group, name, phone, country.
const QByteArray &answerOf(int contacts)
{
    static std::map<int, QByteArray> answers;
    QByteArray &answer = answers[contacts];
    if (answer.isEmpty()) {
        answer = "OK\r\n";
        for (int i = 1; i <= contacts; ++i) {
            answer += QByteArray::number(i) + '\t' + QByteArray::number(i % 200) +
                      "\t\tName Surname " + QByteArray::number(i) + "\t47" +
                      QByteArray::number(10000000 + i) + "\t47\t0\r\n";
        }
    }
    return answer;
}

void BM_SplitAnswerLines(benchmark::State &state)
{
    const int contacts = int(state.range(0));
    const QByteArray &answer = answerOf(contacts);
    for (auto _ : state) {
        const QStringList lines = SplitAnswerLines(answer);
        if (lines.size() != contacts + 1)
            std::abort();
        benchmark::DoNotOptimize(lines.constData());
    }
    state.counters["MiB"] = double(answer.size()) / (1024.0 * 1024.0);
}

void BM_AnswerLines(benchmark::State &state)
{
    const int contacts = int(state.range(0));
    const QByteArray &answer = answerOf(contacts);
    for (auto _ : state) {
        const AnswerLines lines = AnswerLines::fromUtf8(answer);
        if (lines.size() != contacts + 1)
            std::abort();
        benchmark::DoNotOptimize(lines.utf8At(0).data());
    }
    state.counters["MiB"] = double(answer.size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_AnswerLines)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("contacts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_SplitAnswerLines)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("contacts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
