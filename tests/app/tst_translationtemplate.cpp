// The translation template: lupdate over the sources changes nothing in the
// committed translations/ovikclient.ts, the texts of the windows are marked as they
// are shown, and nothing of a wire form or a file format is marked for translation.

#include "addressbook/presetentry.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// Also the working directory runTool gives the tools, so the relative "src" passed to lupdate is
// found inside the source tree wherever the test is started from.
const QString sourceDir = QStringLiteral(OVIK_SOURCE_DIR);
const QString templatePath = sourceDir + QStringLiteral("/translations/ovikclient.ts");

// A file that cannot be opened gives the same empty array as an empty one, so initTestCase checks
// the result for emptiness before parsing it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every (context, source) of a translation file.
QList<std::pair<QString, QString>> messagesOf(const QByteArray &ts)
{
    QList<std::pair<QString, QString>> messages;
    QXmlStreamReader xml(ts);
    QString context;
    // readNextStartElement() returns false at each end tag as well as at the end of the document,
    // so atEnd() decides when to stop and the check below skips the end tags. A parse error also
    // makes atEnd() true: the loop ends and the messages gathered so far are returned.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        // A context's name stands before its messages, so it is kept for each source that follows
        // until the next name. readElementText() resolves entities: "&amp;Presets" in the file
        // comes out as "&Presets", the form used in the test rows.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            messages.append({context, xml.readElementText()});
    }
    return messages;
}

// True needs a finished run, a normal exit and exit code 0. The output is filled in on failure
// too, with both channels merged, so that callers can print it as the reason; it must not be null.
bool runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess tool;
    tool.setWorkingDirectory(sourceDir);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // Also false when the program could not be started. After two minutes without an end, the
    // function returns false and the QProcess destructor kills the tool.
    const bool finished = tool.waitForFinished(120000);
    *output = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

class TestTranslationTemplate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void templateIsCurrent();
    void shownTextsAreMarkedUnchanged_data();
    void shownTextsAreMarkedUnchanged();
    void noWireOrFileTextIsMarked_data();
    void noWireOrFileTextIsMarked();
    void writersOfFormatsMarkNothing();
    void tableTextsAreTranslatedWhereUsed();

private:
    // Both sets are filled once by initTestCase and then only read. Sources of all contexts are
    // thrown together, so a look-up tells whether a text is marked anywhere, not where. A context
    // gets in only through a message it holds.
    QSet<QString> m_sources;
    QSet<QString> m_contexts;
};

// Qt Test runs this before the other test functions and skips them if it fails, so they can rely
// on filled sets.
void TestTranslationTemplate::initTestCase()
{
    const QByteArray ts = readAll(templatePath);
    QVERIFY2(!ts.isEmpty(), qPrintable(templatePath));
    for (const auto &[context, source] : messagesOf(ts)) {
        m_contexts.insert(context);
        m_sources.insert(source);
    }
    // With an empty set the "is not marked" tests would pass without having checked anything.
    QVERIFY(!m_sources.isEmpty());
}

void TestTranslationTemplate::templateIsCurrent()
{
    // lupdate rewrites the file named by -ts in place, so it is given a copy and the committed
    // template stays as it is.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("ovikclient.ts"));
    QVERIFY(QFile::copy(templatePath, copy));
    // QFile::copy() takes over the permissions as well; from a read-only source tree the copy
    // would be read-only and lupdate could not write it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // The options the build's update target gives lupdate.
    QStringList arguments{QStringLiteral("src"), QStringLiteral("-extensions"),
                          QStringLiteral("cpp,h")};
    // Split at each single blank, so "-a -b" becomes two arguments; an option that itself contains
    // a blank would be torn apart.
    arguments += QString::fromLatin1(OVIK_LUPDATE_OPTIONS).split(QLatin1Char(' '));
    arguments << QStringLiteral("-ts") << copy;
    QString output;
    QVERIFY2(runTool(QStringLiteral(LUPDATE_BINARY), arguments, &output), qPrintable(output));
    // This is a warning in lupdate's output and need not change its exit code, so the text is
    // searched separately.
    QVERIFY2(!output.contains(QLatin1String("Cannot invoke tr()")), qPrintable(output));
    // Compared byte for byte: a changed order or a dropped message counts as much as a new text.
    QVERIFY2(readAll(copy) == readAll(templatePath),
             "translations/ovikclient.ts is out of date: run lupdate (the ovikclient_lupdate "
             "target) and commit it");
}

void TestTranslationTemplate::shownTextsAreMarkedUnchanged_data()
{
    QTest::addColumn<QString>("text");
    // Each text is both the row's name and its value. It must equal the marked source character
    // for character, including leading blanks, "&" and line breaks.
    for (const char *text :
         {"Enable sound notifications", "Are you sure you want to exit OvikClient?",
          "Exit OvikClient?", "Show OvikClient", "Exit OvikClient", "About OvikClient",
          "Message Center", "Control Panel", "Receiving replies...", "Connection Problems",
          "  Check user(s) to send SMS", "Search:", "&Presets", "Select All", "Clear Selection",
          "Load...", "(Plus Only)",
          // One text, written in three pieces.
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
          "Once logged in, add and select contacts to send your "
          "message to. Send your message! Contacts can reply by including your username in "
          "their message: @username",
          "Complete all fields and click \"Register\" or \"Sign In\" to continue.",
          "Use SHIFT or CTRL keys to select\nmultiple contacts to delete or\nmove to group.",
          "Show 'Lost connection' window popup", "Presets list is emptry.",
          "Your sms limit has finished.\nIncrease your sms balance."})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestTranslationTemplate::shownTextsAreMarkedUnchanged()
{
    QFETCH(QString, text);
    QVERIFY2(m_sources.contains(text), qPrintable(text));
}

void TestTranslationTemplate::noWireOrFileTextIsMarked_data()
{
    QTest::addColumn<QString>("text");
    // Taken from the program's own constants, so a changed code is checked in its new form without
    // an edit here.
    QStringList texts{// Result codes and commands of the wire.
                      ResultCode::OK,
                      ResultCode::Sequence,
                      ResultCode::Suspended,
                      ResultCode::Password,
                      ResultCode::ServiceDisabled,
                      ResultCode::Mail,
                      ResultCode::SmsLimitOut,
                      ResultCode::TooManyRecipients,
                      ResultCode::MustBeOneRecipient,
                      ResultCode::No,
                      ResultCode::Error};
    for (const char *text :
         {// Wire commands and keys.
          "login", "get_balance", "get_country", "get_groups", "get_contacts", "get_replies",
          "send_sms", "add_contact", "edit_contact", "del_contact", "move_contact", "add_group",
          "edit_group", "del_group", "move_group", "edit_user", "exdata", "exdata_save",
          "check_updates", "banner", "banner_id", "group_id", "new_group_id", "contact_id",
          "id_group", "group_name", "recipients", "sequence", "password", "newpsw", "all", "text",
          "tel", "country", "block", "name", "parent", "from", "version", "forward_replies",
          "replies_number", "incoming_all", "email_on_response", "1", "0",
          // The settings file.
          "OvikClient.settings", "general", "proxy", "users", "user", "Preset", "expanded",
          "parameter", "key", "value", "autoSavePresets", "autoSaveMessage", "windowOnTop",
          "minimizeToTray", "syncReplies", "sound", "checkUpdates", "savePassword", "showWelcome",
          "popupLostConnection", "popupMessageSent", "popupMessageNotSent", "autorun", "width",
          "height", "host", "port", "auth", "message", "true", "false",
          // History files and contact lists.
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
          "<!-- IMPORTANT: THIS FILE IS GENERATED BY OvikClient! DO NOT MODIFY IT! -->", "messages",
          "(null)", "Messages", "contacts", "contact", "phone", "Name,Country,Phone,Block",
          // The desktop entry.
          "SMS Client", "Send text messages to mobile phones and read the replies",
          "Network;InstantMessaging;", "OvikClient"})
        texts << QString::fromUtf8(text);
    texts << PresetEntry::LastPresetName;
    for (const QString &text : std::as_const(texts))
        QTest::newRow(qPrintable(text)) << text;
}

void TestTranslationTemplate::noWireOrFileTextIsMarked()
{
    QFETCH(QString, text);
    // Whole texts are compared, not parts: "message" is on the list, yet a marked sentence that
    // contains the word does not fail.
    QVERIFY2(!m_sources.contains(text), qPrintable(text));
}

void TestTranslationTemplate::writersOfFormatsMarkNothing()
{
    // Some words are both part of a format and a caption ("Presets" is an element of
    // the settings file and a window's title, "Country" a field of the contact list
    // header and a row of the contact hint): the writers of the forms are checked
    // by their context as well.
    for (const char *context :
         {"SettingsDocument", "HistoryFile", "Commands", "CommandChannel", "PresetEntry",
          "DesktopEntry", "ResultCode", "AnswerFields", "CodePage", "XmlReader"})
        QVERIFY2(!m_contexts.contains(QString::fromLatin1(context)), context);
}

void TestTranslationTemplate::tableTextsAreTranslatedWhereUsed()
{
    // A translation made from the template: the table texts come out translated
    // once it is installed, and as the English source without it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ts = dir.filePath(QStringLiteral("ovikclient_de.ts"));
    QFile file(ts);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The one entry is "Connection Problems"; "Connection", used in the last check, is left out.
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
               "<TS version=\"2.1\" language=\"de\" sourcelanguage=\"en\">\n<context>\n"
               "<name>MessageText</name>\n<message>\n<source>Connection Problems</source>\n"
               "<translation>Verbindungsprobleme</translation>\n</message>\n</context>\n"
               "</TS>\n");
    // Closing flushes the buffered text to disk, where lrelease, a separate process, reads it.
    file.close();
    const QString qm = dir.filePath(QStringLiteral("ovikclient_de.qm"));
    QString output;
    QVERIFY2(runTool(QStringLiteral(LRELEASE_BINARY), {ts, QStringLiteral("-qm"), qm}, &output),
             qPrintable(output));

    QCOMPARE(MessageText::ConnectionProblemsTitle.text(), QStringLiteral("Connection Problems"));
    QTranslator german;
    // The name is built as "ovikclient" + "_" + locale; for German the search falls back to "de"
    // and finds ovikclient_de.qm.
    QVERIFY(german.load(QLocale(QLocale::German), QStringLiteral("ovikclient"), QStringLiteral("_"),
                        dir.path()));
    QVERIFY(QCoreApplication::installTranslator(&german));
    // The conversion to QString happens here, while the translator is installed. The result is
    // compared after the removal, so a failed check cannot leave the translator installed.
    const QString shown = MessageText::ConnectionProblemsTitle;
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(shown, QStringLiteral("Verbindungsprobleme"));
    QCOMPARE(QString(MessageText::Connection), QString::fromLatin1(MessageText::Connection.source));
}

QTEST_GUILESS_MAIN(TestTranslationTemplate)
#include "tst_translationtemplate.moc"
