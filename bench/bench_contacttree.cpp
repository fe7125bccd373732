// One keystroke in the contact tree's search box: the tree rebuilt, filtered and
// sorted, then read in full as a view would read it. Measured for our model and, on
// the same address book, for the usual Qt way of doing it (QStandardItemModel behind
// a QSortFilterProxyModel with the same filter and order).
//
// At a million contacts (BM_Tree1M*), what the person does on the tree, each as the
// program's own code does it, with this process's processor time (all threads) and
// the longest stall of the event loop in the label: a keystroke that narrows, widens
// or clears the search (the rebuild and what a view asks right after it: the groups
// to open and the top level's rows), Select All, Clear Selection, a preset applied,
// an export (the entries and the XML file's bytes) and the "<last preset>" that
// closing the window makes.

#include "benchmeasures.h"
#include "silentfeedback.h"

#include "addressbook/addressbookeditor.h"
#include "addressbook/addressbooklookup.h"
#include "addressbook/answerreaders.h"
#include "addressbook/contactlistfile.h"
#include "addressbook/contactlisttransfer.h"
#include "addressbook/contacttreemodel.h"
#include "addressbook/presetentry.h"
#include "addressbook/recipientpresets.h"
#include "core/userfeedback.h"
#include "protocol/commandchannel.h"
#include "settings/oviksettings.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int GroupCount = 200;

// --- the address book ---------------------------------------------------------------

QString randomName(std::mt19937 &random)
{
    static const char *const syllables[] = {"an", "na", "el", "ri", "ko", "sa", "mi", "to",
                                            "la", "ve", "da", "ni", "or", "us", "be", "jo"};
    std::uniform_int_distribution<int> count(2, 4);
    std::uniform_int_distribution<int> pick(0, 15);
    QString name;
    for (int i = count(random); i > 0; --i)
        name += QLatin1String(syllables[pick(random)]);
    switch (random() % 10) {
    case 0: return name.toUpper();
    case 1: return name;
    default: name[0] = name[0].toUpper(); return name;
    }
}

QString randomPhone(std::mt19937 &random)
{
    std::uniform_int_distribution<int> length(7, 10);
    std::uniform_int_distribution<int> digit(0, 9);
    QString phone;
    for (int i = length(random); i > 0; --i)
        phone += QLatin1Char(char('0' + digit(random)));
    return phone;
}

// 200 groups three deep (8 at the top, 4 below each, 5 or so below those) and the
// contacts spread over all of them; a few without a name, a few unread, some ticked.
void fillAddressBook(Session &session, int contactCount)
{
    std::mt19937 random(4711);
    ReadCountries(session,
                  {QStringLiteral("47\tNO\tNorway\t47"), QStringLiteral("1\tUS\tUnited States\t1"),
                   QStringLiteral("183\tAM\tArmenia\t374")});
    QStringList groupLines;
    QList<int> levelTwo;
    int id = 1;
    for (int top = 0; top < 8; ++top) {
        const int topId = id++;
        groupLines << QStringLiteral("%1\t0\t%2").arg(topId).arg(randomName(random));
        for (int middle = 0; middle < 4; ++middle) {
            const int middleId = id++;
            groupLines
                << QStringLiteral("%1\t%2\t%3").arg(middleId).arg(topId).arg(randomName(random));
            levelTwo << middleId;
        }
    }
    for (int i = 0; id <= GroupCount; ++i)
        groupLines << QStringLiteral("%1\t%2\t%3")
                          .arg(id++)
                          .arg(levelTwo.at(i % levelTwo.size()))
                          .arg(randomName(random));
    ReadGroups(session, groupLines);

    QStringList contactLines;
    contactLines.reserve(contactCount);
    std::uniform_int_distribution<int> group(0, GroupCount); // 0: the top level
    static const char *const countries[] = {"47", "1", "183"};
    for (int contact = 1; contact <= contactCount; ++contact) {
        const QString name = contact % 100 == 0 ? QString() : randomName(random);
        contactLines << QStringLiteral("%1\t%2\t\t%3\t%4\t%5\t0")
                            .arg(contact)
                            .arg(group(random))
                            .arg(name, randomPhone(random), QLatin1String(countries[contact % 3]));
    }
    ReadContacts(session, contactLines, {});
    for (const auto &entry : session.ContactList) {
        entry.record->hasUnread = entry.record->id % 200 == 0;
        if (entry.record->id % 7 == 0)
            entry.record->nodeFlags = ContactData::CheckedFlag;
    }
}

QCollator benchCollator()
{
    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// --- the usual Qt way ---------------------------------------------------------------

enum StandardRole { IsGroupRole = Qt::UserRole + 1, UnreadRole, FilterRole };

class ContactFilterProxy : public QSortFilterProxyModel
{
public:
    ContactFilterProxy()
    {
        setFilterRole(FilterRole);
        setFilterCaseSensitivity(Qt::CaseInsensitive);
        setRecursiveFilteringEnabled(true);
        setDynamicSortFilter(true);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (index.data(IsGroupRole).toBool())
            return true; // empty groups stay
        return QSortFilterProxyModel::filterAcceptsRow(row, parent);
    }

    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const bool leftGroup = left.data(IsGroupRole).toBool();
        if (leftGroup != right.data(IsGroupRole).toBool())
            return !leftGroup;
        const bool leftUnread = left.data(UnreadRole).toBool();
        if (leftUnread != right.data(UnreadRole).toBool())
            return leftUnread;
        return m_collator.compare(left.data().toString(), right.data().toString()) < 0;
    }

private:
    QCollator m_collator = benchCollator();
};

struct StandardTree {
    QStandardItemModel source;
    ContactFilterProxy proxy;
};

void addStandardChildren(QStandardItem *parent, qint32 groupId,
                         const QHash<qint32, QList<ContactData *>> &children)
{
    for (ContactData *record : children.value(groupId)) {
        auto *item = new QStandardItem(record->isGroup ? record->name : ContactCaption(*record));
        item->setData(record->isGroup, IsGroupRole);
        item->setData(record->hasUnread, UnreadRole);
        item->setData(QString(record->name + QLatin1String("\n+") + record->phone), FilterRole);
        parent->appendRow(item);
        if (record->isGroup)
            addStandardChildren(item, record->id, children);
    }
}

// --- shared set-up --------------------------------------------------------------------

struct Book {
    QTemporaryDir data;
    Session session;
    // No user is chosen: the tree starts with every group collapsed.
    OvikSettings settings{data.path(), session.codePage, nullptr, false};
    std::unique_ptr<ContactTreeModel> model;
    std::unique_ptr<StandardTree> standard;
};

Book &book(int contactCount)
{
    static std::map<int, std::unique_ptr<Book>> books;
    auto &slot = books[contactCount];
    if (!slot) {
        slot = std::make_unique<Book>();
        fillAddressBook(slot->session, contactCount);
        slot->model =
            std::make_unique<ContactTreeModel>(slot->session, slot->settings, benchCollator());
        slot->model->RebuildTree(QString());
    }
    return *slot;
}

// The usual Qt way's tree of the book, made when first asked for.
StandardTree &standardTree(Book &b)
{
    if (!b.standard) {
        b.standard = std::make_unique<StandardTree>();
        auto *root = new QStandardItem(QStringLiteral("Root"));
        root->setData(true, IsGroupRole);
        b.standard->source.appendRow(root);
        addStandardChildren(root, 0, ChildrenByParent(b.session));
        b.standard->proxy.setSourceModel(&b.standard->source);
        b.standard->proxy.sort(0);
    }
    return *b.standard;
}

// Reads every node as a view that shows them all would; returns the labels' total
// length so that nothing is optimised away.
qsizetype readAll(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    qsizetype total = 0;
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        total += model.data(index).toString().size();
        total += readAll(model, index);
    }
    return total;
}

QStringList labelsInOrder(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    QStringList labels;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        labels << model.data(index).toString() + labelsInOrder(model, index).join(QLatin1Char('|'));
    }
    return labels;
}

// Each keystroke starts from the text typed just before it.
struct Keystroke {
    const char *before;
    const char *typed;
};
const Keystroke keystrokes[] = {{"a", ""}, {"", "a"}, {"an", "ann"}, {"+4", "+47"}};

// Both must show the same nodes in the same order. Labels equal but for case may
// come in either order: the proxy puts rows that come back into place by binary
// search, so among equals it does not keep the list order the way we do.
void checkSameTree(Book &b, const Keystroke &key)
{
    b.model->RebuildTree(QString::fromLatin1(key.typed));
    StandardTree &standard = standardTree(b);
    standard.proxy.setFilterFixedString(QString::fromLatin1(key.typed));
    const QString ours = labelsInOrder(*b.model).join(QLatin1Char('|')).toLower();
    const QString usual = labelsInOrder(standard.proxy).join(QLatin1Char('|')).toLower();
    if (ours != usual) {
        std::fprintf(stderr, "the two trees differ for \"%s\"\n", key.typed);
        std::abort();
    }
}

void setKeystrokeLabel(benchmark::State &state, const Keystroke &key)
{
    state.SetLabel(std::string("\"") + key.typed + "\" after \"" + key.before + "\"");
}

void BM_ContactTreeModelKeystroke(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    const Keystroke &key = keystrokes[state.range(1)];
    checkSameTree(b, key);
    const QString before = QString::fromLatin1(key.before);
    const QString typed = QString::fromLatin1(key.typed);
    for (auto _ : state) {
        state.PauseTiming();
        b.model->RebuildTree(before);
        state.ResumeTiming();
        b.model->RebuildTree(typed);
        benchmark::DoNotOptimize(readAll(*b.model));
    }
    setKeystrokeLabel(state, key);
}

void BM_StandardProxyKeystroke(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    const Keystroke &key = keystrokes[state.range(1)];
    checkSameTree(b, key);
    const QString before = QString::fromLatin1(key.before);
    const QString typed = QString::fromLatin1(key.typed);
    for (auto _ : state) {
        state.PauseTiming();
        b.standard->proxy.setFilterFixedString(before);
        readAll(b.standard->proxy);
        state.ResumeTiming();
        b.standard->proxy.setFilterFixedString(typed);
        benchmark::DoNotOptimize(readAll(b.standard->proxy));
    }
    setKeystrokeLabel(state, key);
}

// The first rebuild after the address book was read: nothing worked out yet.
void BM_ContactTreeModelFirstBuild(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<ContactTreeModel>(b.session, b.settings, benchCollator());
        state.ResumeTiming();
        model->RebuildTree(QString());
        benchmark::DoNotOptimize(readAll(*model));
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void BM_StandardProxyFirstBuild(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    const QHash<qint32, QList<ContactData *>> children = ChildrenByParent(b.session);
    for (auto _ : state) {
        auto tree = std::make_unique<StandardTree>();
        auto *root = new QStandardItem(QStringLiteral("Root"));
        root->setData(true, IsGroupRole);
        tree->source.appendRow(root);
        addStandardChildren(root, 0, children);
        tree->proxy.setSourceModel(&tree->source);
        tree->proxy.sort(0);
        benchmark::DoNotOptimize(readAll(tree->proxy));
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// --- a million contacts: what the person does -----------------------------------------

constexpr int Million = 1000000;

// Runs one action per iteration with its set-up left out, and puts the longest
// stall of the event loop (a 5 ms timer's longest gap, the action's own length when
// it runs no loop) into the label.
template <class Setup, class Action>
void measureAction(benchmark::State &state, Setup &&setup, Action &&action,
                   const std::string &label = {})
{
    BenchMeasures::StallProbe probe;
    qint64 stall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        probe.start();
        action();
        stall = std::max(stall, probe.stop());
    }
    state.SetLabel(label + "longest stall " + std::to_string(stall) + " ms");
}

// What a view asks right after a rebuild: the groups it opens and the rows it shows.
qsizetype viewAfterRebuild(const ContactTreeModel &model)
{
    qsizetype total = model.nodesToExpand().size() + model.groupsHoldingMatches().size();
    const QModelIndex root = model.rootIndex();
    const int rows = std::min(model.rowCount(root), 60);
    for (int row = 0; row < rows; ++row)
        total += model.data(model.index(row, 0, root)).toString().size();
    return total;
}

void BM_Tree1MKeystroke(benchmark::State &state)
{
    static const Keystroke keys[] = {{"an", "ann"}, {"ann", "an"}, {"a", ""}, {"", "a"}};
    const Keystroke &key = keys[state.range(0)];
    Book &b = book(Million);
    const QString before = QString::fromLatin1(key.before);
    const QString typed = QString::fromLatin1(key.typed);
    measureAction(
        state, [&] { b.model->RebuildTree(before); },
        [&] {
            b.model->ClearTree();
            b.model->RebuildTree(typed);
            benchmark::DoNotOptimize(viewAfterRebuild(*b.model));
        },
        std::string("\"") + key.typed + "\" after \"" + key.before + "\", ");
}

void BM_Tree1MSelectAll(benchmark::State &state)
{
    Book &b = book(Million);
    const bool on = state.range(0) != 0;
    measureAction(
        state,
        [&] {
            b.model->RebuildTree(QString());
            b.model->SetCheckState(b.model->rootIndex(), !on);
        },
        [&] {
            b.model->SetCheckState(b.model->rootIndex(), on);
            benchmark::DoNotOptimize(b.model->hasTickedContact());
        });
}

// Every seventh contact ticked, as the address book is made.
QString benchPreset(Book &b)
{
    QList<qint32> ids;
    for (const auto &entry : b.session.ContactList) {
        if (entry.record->id % 7 == 0)
            ids.append(entry.record->id);
    }
    return PresetEntry::Compose(QStringLiteral("Every seventh"), ids);
}

void BM_Tree1MApplyPreset(benchmark::State &state)
{
    Book &b = book(Million);
    SilentFeedback feedback;
    RecipientPresets presets(b.session, b.settings, feedback, *b.model);
    const QString preset = benchPreset(b);
    measureAction(
        state, [&] { b.model->RebuildTree(QString()); }, [&] { presets.ApplyPresetEntry(preset); });
}

void BM_Tree1MLastPreset(benchmark::State &state)
{
    Book &b = book(Million);
    SilentFeedback feedback;
    RecipientPresets presets(b.session, b.settings, feedback, *b.model);
    presets.ApplyPresetEntry(benchPreset(b));
    measureAction(
        state, [] {},
        [&] { benchmark::DoNotOptimize(presets.BuildPresetEntry(PresetEntry::LastPresetName)); });
}

void BM_Tree1MExport(benchmark::State &state)
{
    Book &b = book(Million);
    SilentFeedback feedback;
    CommandChannel channel(b.session, CommandChannel::Config{});
    AddressBookEditor editor(b.session, channel, feedback, *b.model);
    ContactListTransfer transfer(b.session, feedback, *b.model, editor);
    b.model->RebuildTree(QString());
    measureAction(
        state, [] {},
        [&] { benchmark::DoNotOptimize(ContactListFile::WriteXml(transfer.ExportEntries())); });
}

void millionArgs(benchmark::internal::Benchmark *bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
}

void keystrokeArgs(benchmark::internal::Benchmark *bench)
{
    for (const int contacts : {10000, 100000}) {
        for (int key = 0; key < int(std::size(keystrokes)); ++key)
            bench->Args({contacts, key});
    }
    bench->ArgNames({"contacts", "key"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_ContactTreeModelKeystroke)->Apply(keystrokeArgs);
BENCHMARK(BM_StandardProxyKeystroke)->Apply(keystrokeArgs);
BENCHMARK(BM_ContactTreeModelFirstBuild)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("contacts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StandardProxyFirstBuild)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("contacts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_Tree1MKeystroke)->DenseRange(0, 3)->ArgName("key")->Apply(millionArgs);
BENCHMARK(BM_Tree1MSelectAll)->Arg(1)->Arg(0)->ArgName("on")->Apply(millionArgs);
BENCHMARK(BM_Tree1MApplyPreset)->Apply(millionArgs);
BENCHMARK(BM_Tree1MExport)->Apply(millionArgs);
BENCHMARK(BM_Tree1MLastPreset)->Apply(millionArgs);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
