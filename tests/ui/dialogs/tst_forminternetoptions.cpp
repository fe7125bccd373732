// The connection dialog offscreen: which fields the two boxes enable, OK storing
// every control as it stands, Cancel storing nothing.

#include "settings/proxysettings.h"
#include "support/modaldriver.h"
#include "ui/dialogs/tforminternetoptions.h"
#include "ui/widgets/jbutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Runs the connection dialog on ProxySettings values, either as a form on the stack or modally
// through the static Execute(), which changes the passed settings in place. loaded() supplies
// known settings, and calling it again gives the expected value, so whole structs are compared
// instead of single fields. Boxes are toggled by mouse clicks in the order a data row lists them.
// The declaration here makes the struct usable as a data column; it has to stand outside any
// namespace and before the first addColumn() with the type.
Q_DECLARE_METATYPE(ProxySettings)

namespace {

// The order is proxy flag, host, port, authentication flag, user name, password. Only the two
// flags vary, so a changed text always shows up in a comparison with a second loaded() value.
ProxySettings loaded(bool proxy, bool auth)
{
    return {proxy, QStringLiteral("proxy.example"), QStringLiteral("3128"),
            auth,  QStringLiteral("ovik"),          QStringLiteral("secret")};
}

// Which controls are enabled: host and port with their labels and the auth box, then
// user name and password with their labels.
struct Enabling {
    // True when Label1, Label2, host, port and auth are all enabled.
    bool proxyFields;
    // True when Label3, Label4, username and password are all enabled.
    bool credentials;
};

} // namespace

// There is no init(): each test makes its own ProxySettings, so nothing carries over from one row
// to the next.
class TestFormInternetOptions : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheSettings();
    void enabling_data();
    void enabling();
    void okStoresEveryControl_data();
    void okStoresEveryControl();
    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void fonts();

private:
    static Enabling enablingOf(const TFormInternetOptions &form);
    static QCheckBox *box(QWidget *form, const char *name)
    {
        return form->findChild<QCheckBox *>(QLatin1String(name));
    }
    static QLineEdit *edit(QWidget *form, const char *name)
    {
        return form->findChild<QLineEdit *>(QLatin1String(name));
    }
};

Enabling TestFormInternetOptions::enablingOf(const TFormInternetOptions &form)
{
    // Stops with false at the first widget that is missing or not in the expected state, so a true
    // result speaks for the whole group. The form is captured by reference and used only within
    // this call.
    const auto all = [&form](std::initializer_list<const char *> names, bool expected) {
        for (const char *name : names) {
            const QWidget *widget = form.findChild<QWidget *>(QLatin1String(name));
            if (!widget || widget->isEnabled() != expected)
                return false;
        }
        return true;
    };
    const bool proxyOn = all({"Label1", "Label2", "host", "port", "auth"}, true);
    const bool proxyOff = all({"Label1", "Label2", "host", "port", "auth"}, false);
    const bool credentialsOn = all({"Label3", "Label4", "username", "password"}, true);
    const bool credentialsOff = all({"Label3", "Label4", "username", "password"}, false);
    // A mixed state inside one group fails both comparisons of the caller.
    return {proxyOn && !proxyOff, credentialsOn && !credentialsOff};
}

void TestFormInternetOptions::loadsTheSettings()
{
    // Both flags are on, because a new check box is unchecked and a box the form forgot to set
    // would go unnoticed with false.
    ProxySettings settings = loaded(true, true);
    TFormInternetOptions form(settings);
    QVERIFY(box(&form, "proxy")->isChecked());
    QVERIFY(box(&form, "auth")->isChecked());
    QCOMPARE(edit(&form, "host")->text(), settings.host);
    QCOMPARE(edit(&form, "port")->text(), settings.port);
    QCOMPARE(edit(&form, "username")->text(), settings.user);
    QCOMPARE(edit(&form, "password")->text(), settings.password);
    QCOMPARE(edit(&form, "password")->echoMode(), QLineEdit::Password);
    QCOMPARE(form.windowTitle(), QStringLiteral("Internet Options"));
}

void TestFormInternetOptions::enabling_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<bool>("auth");
    // Object names of the boxes to click, in order. Each click toggles the box, so naming one
    // twice switches it and switches it back.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("proxyFields");
    QTest::addColumn<bool>("credentials");
    const QStringList none;
    QTest::newRow("loaded: both off") << false << false << none << false << false;
    // The credentials need both boxes: with auth stored as on but the proxy off, everything stays
    // disabled.
    QTest::newRow("loaded: auth without proxy") << false << true << none << false << false;
    QTest::newRow("loaded: proxy without auth") << true << false << none << true << false;
    QTest::newRow("loaded: both on") << true << true << none << true << true;
    QTest::newRow("proxy checked")
        << false << false << QStringList{QStringLiteral("proxy")} << true << false;
    QTest::newRow("proxy then auth checked")
        << false << false << QStringList{QStringLiteral("proxy"), QStringLiteral("auth")} << true
        << true;
    QTest::newRow("proxy unchecked while auth stays checked")
        << true << true << QStringList{QStringLiteral("proxy")} << false << false;
    // Proxy goes off and on again while auth keeps its tick, so the credentials have to come back
    // with the proxy fields.
    QTest::newRow("proxy checked again with auth still checked")
        << true << true << QStringList{QStringLiteral("proxy"), QStringLiteral("proxy")} << true
        << true;
    // Auth goes off first, then proxy off and on. The proxy fields return but the credentials do
    // not, so their state follows the auth box and not what was enabled before.
    QTest::newRow("proxy checked again after auth was unchecked")
        << true << true
        << QStringList{QStringLiteral("auth"), QStringLiteral("proxy"), QStringLiteral("proxy")}
        << true << false;
    QTest::newRow("auth unchecked")
        << true << true << QStringList{QStringLiteral("auth")} << true << false;
}

void TestFormInternetOptions::enabling()
{
    QFETCH(bool, proxy);
    QFETCH(bool, auth);
    QFETCH(QStringList, clicks);
    ProxySettings settings = loaded(proxy, auth);
    TFormInternetOptions form(settings);
    form.show();
    for (const QString &name : clicks) {
        QCheckBox *target = form.findChild<QCheckBox *>(name);
        // Clicks near the left edge, where the check mark is. A check box reacts only on its mark
        // and text, and the default position in the middle of a wide box could miss both.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    }
    const Enabling state = enablingOf(form);
    QTEST(state.proxyFields, "proxyFields");
    QTEST(state.credentials, "credentials");
    // Nothing is stored before OK.
    QCOMPARE(settings, loaded(proxy, auth));
}

void TestFormInternetOptions::okStoresEveryControl_data()
{
    QTest::addColumn<ProxySettings>("before");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<ProxySettings>("after");
    // The order of the clicks matters: auth is disabled until proxy is checked, and a click on a
    // disabled box does nothing.
    QTest::newRow("proxy with authentication set up")
        << ProxySettings{} << QStringList{QStringLiteral("proxy"), QStringLiteral("auth")}
        << QStringLiteral("10.0.0.1") << QStringLiteral("8080")
        << ProxySettings{true, QStringLiteral("10.0.0.1"),   QStringLiteral("8080"),
                         true, QStringLiteral("typed user"), QStringLiteral("typed pw")};
    // "80a" and the blanks around the host come back unchanged, so OK neither trims nor checks
    // these texts.
    QTest::newRow("port not checked at all")
        << loaded(true, false) << QStringList{} << QStringLiteral(" host ") << QStringLiteral("80a")
        << ProxySettings{true,  QStringLiteral(" host "), QStringLiteral("80a"),
                         false, QStringLiteral("ovik"),   QStringLiteral("secret")};
    // Unchecking the proxy keeps the auth box's state and the (disabled) texts.
    QTest::newRow("proxy switched off")
        << loaded(true, true) << QStringList{QStringLiteral("proxy")} << QString() << QString()
        << loaded(false, true);
}

void TestFormInternetOptions::okStoresEveryControl()
{
    QFETCH(ProxySettings, before);
    QFETCH(QStringList, clicks);
    QFETCH(QString, host);
    QFETCH(QString, port);
    // A copy for the dialog to change; the row's own value stays as it was.
    ProxySettings settings = before;
    ModalDriver::onNext<TFormInternetOptions>([&](TFormInternetOptions *form) {
        for (const QString &name : clicks) {
            QCheckBox *target = form->findChild<QCheckBox *>(name);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
        }
        // An empty host column means that both fields are left alone. The row that switches the
        // proxy off needs this, as its stored texts have to survive.
        if (!host.isEmpty()) {
            // Clearing first makes the typed text the whole content instead of an addition to the
            // loaded one.
            edit(form, "host")->clear();
            QTest::keyClicks(edit(form, "host"), host);
            edit(form, "port")->clear();
            QTest::keyClicks(edit(form, "port"), port);
        }
        // Applies to the first row alone, where auth was just checked and the stored user is
        // empty. The other two rows end with the field disabled. Reading settings here still gives
        // the old values, as nothing is stored before OK.
        if (edit(form, "username")->isEnabled() && settings.user.isEmpty()) {
            QTest::keyClicks(edit(form, "username"), QStringLiteral("typed user"));
            QTest::keyClicks(edit(form, "password"), QStringLiteral("typed pw"));
        }
        QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton2")), Qt::LeftButton);
    });
    TFormInternetOptions::Execute(settings, nullptr);
    // Compares the complete struct, so a field that changed without being expected to also fails
    // the row.
    QTEST(settings, "after");
}

void TestFormInternetOptions::cancelStoresNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void TestFormInternetOptions::cancelStoresNothing()
{
    QFETCH(bool, escape);
    ProxySettings settings = loaded(false, false);
    ModalDriver::onNext<TFormInternetOptions>([&](TFormInternetOptions *form) {
        // Checking the proxy enables the host field, which would otherwise ignore the typed x.
        // Both are changes that cancelling has to discard.
        QTest::mouseClick(box(form, "proxy"), Qt::LeftButton, {}, QPoint(6, 8));
        QTest::keyClicks(edit(form, "host"), QStringLiteral("x"));
        if (escape)
            QTest::keyClick(edit(form, "host"), Qt::Key_Escape);
        else
            QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton1")),
                              Qt::LeftButton);
    });
    TFormInternetOptions::Execute(settings, nullptr);
    // A newly built value is the reference, because settings itself was handed to the dialog and
    // could have been changed.
    QCOMPARE(settings, loaded(false, false));
}

void TestFormInternetOptions::fonts()
{
    ProxySettings settings;
    // QFont::family() gives the requested family, not the one the system found for it, so these
    // checks hold on machines without the fonts installed.
    TFormInternetOptions form(settings);
    // The form's own face for its edits and buttons; Tahoma for labels and boxes.
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(edit(&form, "host")->font().family(), QStringLiteral("MS Sans Serif"));
    for (const char *name : {"Label1", "Label2", "Label3", "Label4"}) {
        const QFont font = form.findChild<QLabel *>(QLatin1String(name))->font();
        QCOMPARE(font.family(), QStringLiteral("Tahoma"));
        QVERIFY(font.bold());
    }
    for (const char *name : {"proxy", "auth"})
        QCOMPARE(box(&form, name)->font().family(), QStringLiteral("Tahoma"));
}

QTEST_MAIN(TestFormInternetOptions)
#include "tst_forminternetoptions.moc"
