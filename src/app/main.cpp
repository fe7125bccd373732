// The program: one instance per user, sign in, run until the main window closes,
// write the settings. Wiring only: every piece lives in its library.

#include "addressbook/addressbookeditor.h"
#include "addressbook/contactlisttransfer.h"
#include "addressbook/contacttreemodel.h"
#include "addressbook/recipientpresets.h"
#include "app/fontconfigwarmup.h"
#include "core/buildconfig.h"
#include "core/commandline.h"
#include "core/coredumps.h"
#include "core/emergencyexit.h"
#include "core/startup.h"
#include "core/systemclock.h"
#include "core/terminationwatcher.h"
#include "desktop/freedesktopintegration.h"
#include "desktop/freedesktopnotifications.h"
#include "desktop/replynotifier.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"
#include "messaging/sendflow.h"
#include "protocol/commandchannel.h"
#include "settings/keychainpasswordstore.h"
#include "settings/oviksettings.h"
#include "signin/accountoptions.h"
#include "signin/passwordchangeflow.h"
#include "signin/settingsproxy.h"
#include "signin/sharedstate.h"
#include "signin/shutdownrequest.h"
#include "signin/signinflow.h"
#include "signin/updatecheck.h"
#include "ui/dialogs/programdialogs.h"
#include "ui/mainwindowflows.h"
#include "ui/replynotificationwindow.h"
#include "ui/signinhost.h"
#include "ui/tformlogin.h"
#include "ui/tformmain.h"
#include "ui/uicontext.h"
#include "ui/widgets/hintmanager.h"
#include "ui/widgets/hintwindow.h"
#include "ui/widgets/uifont.h"
#include "ui/widgets/widgetfiledialogs.h"
#include "ui/windowfeedback.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

CommandChannel::Config channelConfig(const Session &session, const OvikSettings &settings)
{
    CommandChannel::Config config;
    config.baseUrl = QUrl(QString::fromUtf8(BuildConfig::serviceUrl));
    // Read with the first command: the sign-in window does not need the TLS back end.
    config.extraCaPem = QByteArray(BuildConfig::serviceCaPem);
    config.userAgent = QStringLiteral("OvikClient/") + session.AppVersion;
    // Read at every request, so a changed connection setting counts from the next one.
    config.proxy = SettingsProxy::reader(settings);
    return config;
}

int run(int argc, char **argv)
{
    // --help and --version answer before the instance lock or any window.
    if (const std::optional<int> exitCode = CommandLine::answer(argc, argv))
        return *exitCode;
    // A signed-in client holds passwords: no core file of it, unless the build is
    // one for debugging. Running out of memory ends the run quietly, settings saved.
    CoreDumps::forbid();
    EmergencyExit::install();
    // From here on, being asked to end is an event like closing the window.
    TerminationWatcher::install();
    InstanceGuard guard;
    const InstanceGuard::Outcome instance = guard.acquire();
    if (instance == InstanceGuard::AnotherRunning)
        return 0; // another instance runs: leave it alone
    if (instance == InstanceGuard::Failed)
        std::fprintf(stderr, "OvikClient: %s\n", qPrintable(guard.errorString()));
    // Read beside the connection to the display and the objects below, which need no font.
    FontConfigWarmUp fontConfig;

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("OvikClient"));
    // Links the windows to the installed desktop entry of the same name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildConfig::appId));
    // The program ends when the main window closes, not when the sign-in window does.
    app.setQuitOnLastWindowClosed(false);
    // The faces the windows were drawn for, where the system lacks them.
    UiFont::addWineFonts();

    // The user's language where there is a translation (Qt's own dialogs and buttons
    // included), before any window or text is made; English otherwise.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslation);
    QTranslator translation;
    if (translation.load(QLocale(), QStringLiteral("ovikclient"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&translation);

    KeychainPasswordStore passwords;
    FreedesktopIntegration desktop;
    QString dataFolderNotice;
    SharedState state(BuildAppVersion(), ResolveDataFolder(&dataFolderNotice), &passwords,
                      desktop.AutorunValueExists());
    Session &session = state.session();
    EmergencyExit::setSaver([&state] {
        state.settings().setFeedback(nullptr);
        state.settings().SaveFile();
    });
    const auto forgetSaver = qScopeGuard([] { EmergencyExit::setSaver({}); });

    HintManager hints;
    hints.setHintPause(300);
    hints.setHintHidePause(1000000);
    hints.setHintWindowClass(&HintWindow::staticMetaObject);

    const QUrl webUrl(QString::fromUtf8(BuildConfig::webUrl));
    CommandChannel channel(session, channelConfig(session, state.settings()));
    // New replies also reach the desktop's notifications while the main window is
    // not the active one.
    FreedesktopNotifications notifications;
    ReplyNotifier replyNotifier(notifications);
    MessageHistory history(session);
    QObject::connect(&history, &MessageHistory::replyFiled, &replyNotifier,
                     &ReplyNotifier::ReplyFiled);
    WindowFeedback feedback;
    // A settings or history file that cannot be saved is told through the windows;
    // the settings forget them before the windows go, whichever way run() ends.
    history.setFeedback(&feedback);
    state.settings().setFeedback(&feedback);
    const auto forgetFeedback = qScopeGuard([&state] { state.settings().setFeedback(nullptr); });
    UpdateCheck updateCheck(session, channel, feedback, webUrl);
    WidgetFileDialogs fileDialogs;
    SystemClock clock;
    ContactTreeModel contactTree(session, state.settings());
    contactTree.setObjectName(QStringLiteral("ContactTreeModel"));
    SignInFlow signIn(session, state.settings(), channel, feedback, history, updateCheck,
                      contactTree);
    feedback.setSignInFlow(&signIn);
    ReplySync replySync(session, state.settings(), channel, feedback, history, contactTree);

    // The contact dialog belongs to the main window, which comes only after the first
    // sign-in; the dialogs ask for it when they are used.
    QPointer<QWidget> mainWindow;
    ProgramDialogs dialogs(session, state.settings(), feedback,
                           [&mainWindow] { return mainWindow.data(); });

    // The flows the pages start, made here once: the pages host them while they exist.
    SendFlow send(session, state.settings(), channel, feedback, history);
    AddressBookEditor editor(session, channel, feedback, contactTree);
    editor.setDialogs(&dialogs);
    RecipientPresets presets(session, state.settings(), feedback, contactTree);
    presets.setDialogs(&dialogs);
    ContactListTransfer transfer(session, feedback, contactTree, editor);
    transfer.setDialogs(&dialogs);
    AccountOptions accountOptions(session, channel, feedback);
    PasswordChangeFlow passwordChange(session, state.settings(), channel, feedback);
    const auto openConnectionDialog = [&dialogs](QWidget *owner) {
        dialogs.OpenConnectionDialog(owner);
    };

    UiContext context{
        .session = session,
        .settings = state.settings(),
        .feedback = feedback,
        .webUrl = webUrl,
        .hints = &hints,
    };
    MainWindowFlows flows{
        .channel = channel,
        .messageCenter =
            {
                .contactTree = contactTree,
                .history = history,
                .send = send,
                .editor = editor,
                .presets = presets,
                .transfer = transfer,
                .fileDialogs = fileDialogs,
                .clock = clock,
                .replySync = &replySync,
            },
        .controlPanel =
            {
                .accountOptions = accountOptions,
                .updateCheck = updateCheck,
                .desktop = &desktop,
                .changePassword = [&dialogs,
                                   &passwordChange] { dialogs.ChangePassword(passwordChange); },
                .openConnectionDialog = openConnectionDialog,
            },
    };

    // The sign-in window's text is the first to need a font.
    fontConfig.wait();
    TFormLogin login(context, signIn, openConnectionDialog);
    SignInHost host(login);
    signIn.setHost(&host);

    // Asked to end: every event loop (the sign-in window's, a dialog's, a waiting
    // command's, the main one) returns, no command is sent any more, no window is
    // opened, and shutdown writes the settings as after a closed window.
    TerminationWatcher termination;
    ShutdownRequest shutdown(session, channel);
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &shutdown,
                     &ShutdownRequest::request);

    // Told once the request to end is heard, so that the box cannot hold up a logout.
    if (instance == InstanceGuard::Failed)
        feedback.ShowInformation(nullptr, QStringLiteral("OvikClient"), guard.errorString());
    if (!dataFolderNotice.isEmpty())
        feedback.ShowInformation(nullptr, QStringLiteral("OvikClient"), dataFolderNotice);
    state.settings().tellDamage();

    // A sign-in that was under way when the request came may still end well: the
    // main window is not opened then.
    if (signIn.RunSignInWindow(false) == SignInWindowHost::OK && !shutdown.requested()) {
        TFormMain main(context, flows);
        mainWindow = &main;
        QObject::connect(&replySync, &ReplySync::trayBalloonRequested, &main,
                         &TFormMain::ShowTrayBalloon);
        ReplyNotificationWindow notificationWindow(session, contactTree, main);
        replyNotifier.setHost(&notificationWindow);
        const auto forgetWindow = qScopeGuard([&replyNotifier] { replyNotifier.setHost(nullptr); });
        host.setMainWindow(&main);
        main.setFreeSharedState([&state] { state.FreeSharedState(); });
        QObject::connect(&main, &TFormMain::closed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        // A request to end that came during the sign-in ends the run before the
        // window shows; the window's first command (the extension data) goes once it
        // is shown, from the loop.
        if (!shutdown.requested()) {
            main.show();
            app.exec();
        }
        if (!state.freed())
            main.storeClientSize();
        host.setMainWindow(nullptr);
    }
    signIn.setHost(nullptr);

    state.FreeSharedState();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Whatever goes wrong, the program ends quietly with code 0.
    try {
        return run(argc, argv);
    } catch (...) {
        return 0;
    }
}
