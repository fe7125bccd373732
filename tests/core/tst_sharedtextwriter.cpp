#include "core/sharedtextwriter.h"

#include <QTest>

#include <memory>

class TestSharedTextWriter : public QObject
{
    Q_OBJECT
private slots:
    void textsAreTheGivenOnes_data();
    void textsAreTheGivenOnes();
    void textsOutliveTheWriterAndEachOther();
    void aChangedTextLeavesTheOthers();
    void aGrownCopyStaysSmall();
};

void TestSharedTextWriter::textsAreTheGivenOnes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << "Ann Smith";
    QTest::newRow("empty") << "";
    QTest::newRow("beyond ASCII") << "Åse Ødegård \u4e2d\u6587 \U0001F600";
    QTest::newRow("long") << QString(5000, QLatin1Char('x'));
}

void TestSharedTextWriter::textsAreTheGivenOnes()
{
    QFETCH(QString, text);
    SharedTextWriter writer;
    const QString before = writer.make(u"before");
    const QString made = writer.make(text);
    const QString after = writer.make(u"after");
    QCOMPARE(made, text);
    QCOMPARE(made.isEmpty(), text.isEmpty());
    QCOMPARE(before, QStringLiteral("before"));
    QCOMPARE(after, QStringLiteral("after"));
    // Ends in a zero, as callers of utf16() expect.
    QCOMPARE(made.utf16()[made.size()], u'\0');
    QCOMPARE(before.utf16()[before.size()], u'\0');
}

// Many texts share a block, which lives as long as any of them.
void TestSharedTextWriter::textsOutliveTheWriterAndEachOther()
{
    QList<QString> texts;
    {
        SharedTextWriter writer;
        for (int i = 0; i < 20000; ++i)
            texts.append(writer.make(QString::number(i * 7)));
    }
    // Every other one goes; the rest still read right.
    for (qsizetype i = texts.size() - 1; i >= 0; i -= 2)
        texts.removeAt(i);
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(texts.at(i), QString::number(i * 2 * 7));
}

void TestSharedTextWriter::aChangedTextLeavesTheOthers()
{
    auto writer = std::make_unique<SharedTextWriter>();
    QString first = writer->make(u"first");
    const QString second = writer->make(u"second");
    first.append(QStringLiteral(" and more"));
    QCOMPARE(first, QStringLiteral("first and more"));
    QCOMPARE(second, QStringLiteral("second"));
    // The last text of its block may grow where the others were.
    writer.reset();
    QString third;
    {
        SharedTextWriter other;
        third = other.make(u"third");
        const QString fourth = other.make(u"fourth");
    }
    third.append(QStringLiteral(" grown"));
    third.prepend(QStringLiteral("a "));
    QCOMPARE(third, QStringLiteral("a third grown"));
    QCOMPARE(second, QStringLiteral("second"));
}

// A copy that grows is made anew with room for what lay before the text in its
// block: blocks are small, so that room is too.
void TestSharedTextWriter::aGrownCopyStaysSmall()
{
    SharedTextWriter writer;
    QString last;
    for (int i = 0; i < 100; ++i)
        last = writer.make(u"Name Surname");
    const QString grown = last + QLatin1Char('\n');
    QCOMPARE(grown, QStringLiteral("Name Surname\n"));
    QVERIFY2(grown.capacity() < 160, qPrintable(QString::number(grown.capacity())));
}

QTEST_GUILESS_MAIN(TestSharedTextWriter)
#include "tst_sharedtextwriter.moc"
