/*
 * Builds the client in one constructor, from the session's fields through settings and channel to
 * the flows that work on them. The flows take references to the objects made before them, so the
 * order of the statements is the order of dependence. signInAsDemo() then runs the real sign-in
 * flow with the sandbox's demo credentials.
 */
#include "support/wiredclient.h"

#include "signin/settingsproxy.h"

WiredClient::WiredClient(const SandboxFixture *sandbox, const QString &dataFolder,
                         const QUrl &offlineWebUrl, int transferTimeoutMs,
                         const std::function<void(CommandChannel::Config &)> &adjust)
{
    const QString folder = dataFolder.isEmpty() ? data.path() : dataFolder;
    // The code page and the folder come first because the settings are constructed from them.
    session.codePage = CodePage(1252);
    session.AppVersion = QStringLiteral("1.0.0.0");
    session.DataFolder = folder;
    settings = std::make_unique<OvikSettings>(folder, session.codePage, &passwords, false);
    settings->generalSettings.checkUpdates = false;

    CommandChannel::Config config;
    config.baseUrl =
        sandbox ? sandbox->baseUrl() : QUrl(QStringLiteral("https://127.0.0.1:1/ovik/"));
    if (sandbox)
        config.extraCa = sandbox->caCertificates();
    config.transferTimeoutMs = transferTimeoutMs;
    config.userAgent = QStringLiteral("OvikClient/1.0.0.0");
    // As the program does: the connection settings count from the next command on.
    config.proxy = SettingsProxy::reader(*settings);
    webUrl = sandbox ? sandbox->webUrl() : offlineWebUrl;
    // Runs after the fields above are filled, so a test can override them as well, the timeout or
    // the proxy included.
    if (adjust)
        adjust(config);

    channel = std::make_unique<CommandChannel>(session, config);
    history = std::make_unique<MessageHistory>(session);
    updateCheck = std::make_unique<UpdateCheck>(session, *channel, feedback, webUrl);
    contactTree = std::make_unique<ContactTreeModel>(session, *settings);
    contactTree->setObjectName(QStringLiteral("ContactTreeModel"));
    // Needs the update check and the contact tree to exist already: dereferencing a unique_ptr
    // that is still empty would be undefined.
    signIn = std::make_unique<SignInFlow>(session, *settings, *channel, feedback, *history,
                                          *updateCheck, *contactTree);
    replySync =
        std::make_unique<ReplySync>(session, *settings, *channel, feedback, *history, *contactTree);
    // Declared last in the class and therefore destroyed first, so the mover goes while the reply
    // flow and the history it refers to still exist.
    if (WorldMover::requested())
        worldMover = std::make_unique<WorldMover>(session, *replySync, *history);
}

QString WiredClient::signInAsDemo(QObject *owner, bool savePassword)
{
    return signIn->SignIn(owner, QString::fromLatin1(SandboxFixture::demoLogin),
                          QString::fromLatin1(SandboxFixture::demoPassword), savePassword);
}
