/*
 * Runs a private X server with a window manager and a tray as child processes, and queries that
 * server over one xcb connection of its own. A successful start() has to come first, because it
 * sets the display name, connection and root window that the other calls use. Readiness is judged
 * by asking the server, not by a process having started: the window manager counts as up once it
 * holds the root's redirect, the tray once its selection has an owner. Start-up failures return
 * false and leave their text in m_error, while the window queries report failure through their
 * return value.
 */
#include "xsession.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// Limits each wait separately, not a whole call: startWindowManager() can spend it three times, 60
// s in all, plus the time stop() takes.
constexpr int startTimeoutMs = 20000;

// Owns one xcb reply, which the library allocates with malloc and leaves to the caller to free. A
// null reply, from a failed request, is fine to hold, but test it before using the arrow. Don't
// copy one: both copies would free the same pointer.
template <typename Reply> struct Freed {
    Reply *reply;
    ~Freed() { std::free(reply); }
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};
} // namespace

XSession::XSession() = default;

XSession::~XSession()
{
    // Clients go first and the server last, so that the tray and window manager can end normally
    // instead of losing their display, and the connection is closed while its server still runs.
    stop(m_tray);
    stopWindowManager();
    if (m_connection)
        xcb_disconnect(m_connection);
    stop(m_server);
}

QProcessEnvironment XSession::desktopEnvironment(bool displayBus) const
{
    // Not the test's session bus: what a window manager starts through it (settings
    // daemons, key grabbers) would outlive the test. With displayBus the desktop
    // starts a bus of its own for this display, which ends with the X server.
    QProcessEnvironment env = environment();
    if (displayBus)
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    else
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nonexistent"));
    return env;
}

void XSession::stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    // Asks politely first, then kills, so a process that ignores the request costs about 5 s and
    // at most 10 s. The reset at the end leaves the pointer null, which makes a second call do
    // nothing.
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    process.reset();
}

bool XSession::start()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    m_server = std::make_unique<QProcess>();
    // Standard output must carry nothing but the display number. Server messages stay on standard
    // error, where the failure text below picks them up.
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    // The server writes the number of the display it took to the given descriptor.
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1024x768x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QDeadlineTimer deadline(startTimeoutMs);
    QByteArray number;
    // The number may arrive in pieces, so only the newline marks it complete: "9" followed by
    // "9\n" gives display ":99". The wait also fails when the server exits, which ends the loop
    // before the deadline.
    while (!number.contains('\n') && !deadline.hasExpired()) {
        if (!m_server->waitForReadyRead(int(deadline.remainingTime())))
            break;
        number += m_server->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb did not start: ") +
                  QString::fromLocal8Bit(m_server->readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even on failure, so the error is asked for separately and the
    // destructor still disconnects it.
    if (xcb_connection_has_error(m_connection)) {
        m_error = QStringLiteral("no connection to ") + m_display;
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return true;
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Toolkits that prefer Wayland would otherwise open their windows on the desktop running the
    // test.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool XSession::someoneManages()
{
    // Only one client at a time may redirect the root's children: the window manager.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // The checked request waits for the server's answer. An error means another client already
    // holds the redirect.
    xcb_generic_error_t *error = xcb_request_check(
        m_connection,
        xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        return true;
    }
    // The probe succeeded, so this connection now holds the redirect itself. It must be given
    // back, and flushed out at once, or no window manager could take it.
    const uint32_t none = 0;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &none);
    xcb_flush(m_connection);
    return false;
}

bool XSession::startWindowManager(const QStringList &command, bool displayBus)
{
    stopWindowManager();
    // The server may notice the old window manager's closed connection a little after its process
    // has ended. Starting too early would make the new one find the screen taken.
    QDeadlineTimer gone(startTimeoutMs);
    while (someoneManages() && !gone.hasExpired())
        QThread::msleep(50);
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(desktopEnvironment(displayBus));
    m_windowManager->setProcessChannelMode(QProcess::MergedChannels);
    // The first entry is the program and the rest are its arguments, so the list must not be
    // empty.
    m_windowManager->start(command.first(), command.mid(1));
    if (!m_windowManager->waitForStarted(startTimeoutMs)) {
        m_error = command.first() + QStringLiteral(" did not start");
        return false;
    }
    QDeadlineTimer deadline(startTimeoutMs);
    while (!someoneManages()) {
        // A window manager that exits early ends the wait at once, and its merged output explains
        // why.
        if (deadline.hasExpired() || m_windowManager->state() != QProcess::Running) {
            m_error = command.first() + QStringLiteral(" does not manage the screen: ") +
                      QString::fromLocal8Bit(m_windowManager->readAll());
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void XSession::stopWindowManager()
{
    stop(m_windowManager);
}

bool XSession::trayOwned()
{
    Freed<xcb_get_selection_owner_reply_t> owner{xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom("_NET_SYSTEM_TRAY_S0")), nullptr)};
    return owner && owner->owner != XCB_NONE;
}

bool XSession::ensureTray()
{
    // An existing owner is enough, whichever process it is; only without one is m_tray replaced.
    return trayOwned() || startTray();
}

bool XSession::startTray()
{
    stop(m_tray);
    m_tray = std::make_unique<QProcess>();
    m_tray->setProcessEnvironment(desktopEnvironment(false));
    m_tray->start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                   QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--height"),
                   QStringLiteral("24")});
    if (!m_tray->waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("trayer did not start");
        return false;
    }
    // The notification area is there once trayer owns the tray selection of screen 0.
    QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (trayOwned())
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("trayer does not own the tray selection");
    return false;
}

quint32 XSession::atom(const char *name)
{
    // The 0 lets the server create a missing atom, so XCB_NONE comes back only when the request
    // fails. Each call is a round trip, as nothing is cached.
    Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

int XSession::mapState(quint32 window)
{
    Freed<xcb_get_window_attributes_reply_t> reply{xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr)};
    return reply ? reply->map_state : -1;
}

int XSession::wmState(quint32 window)
{
    const quint32 wmStateAtom = atom("WM_STATE");
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, wmStateAtom, wmStateAtom, 0, 2),
        nullptr)};
    // A missing property has format 0, and one of another type comes back without a value, so both
    // give -1. The length is in bytes, and the state is the first 32-bit item.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
        return -1;
    return int(*static_cast<const uint32_t *>(xcb_get_property_value(reply.reply)));
}

void XSession::iconify(quint32 window)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_CHANGE_STATE");
    event.data.data32[0] = 3; // IconicState
    // Sent to the root with these masks, the event reaches the window manager through its
    // redirect. Nothing waits for the result, so callers have to poll wmState().
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

QString XSession::windowTitle(quint32 window)
{
    // The UTF-8 title wins, and the older Latin-1 one is read only when it is missing or empty.
    // Lengths are requested in 4-byte units, so 256 reads at most 1024 bytes.
    const quint32 utf8 = atom("UTF8_STRING");
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), utf8, 0, 256),
        nullptr)};
    if (reply && xcb_get_property_value_length(reply.reply) > 0)
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.reply)),
                                 xcb_get_property_value_length(reply.reply));
    Freed<xcb_get_property_reply_t> plain{xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256),
        nullptr)};
    if (plain && xcb_get_property_value_length(plain.reply) > 0)
        return QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(plain.reply)),
                                   xcb_get_property_value_length(plain.reply));
    return {};
}

quint32 XSession::findClient(const QString &titlePattern)
{
    // The window manager's list of the windows it manages.
    Freed<xcb_get_property_reply_t> reply{
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"),
                                                XCB_ATOM_WINDOW, 0, 1024),
                               nullptr)};
    if (!reply || reply->format != 32)
        return 0;
    const QRegularExpression pattern(titlePattern);
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.reply));
    // Four bytes per window id: a 12-byte value lists 3 windows.
    const int count = xcb_get_property_value_length(reply.reply) / 4;
    for (int i = 0; i < count; ++i) {
        // The pattern may match anywhere in the title, so "Set" finds "Settings"; anchor it for an
        // exact match.
        if (pattern.match(windowTitle(windows[i])).hasMatch())
            return windows[i];
    }
    return 0;
}

QImage XSession::grabScreen(const QRect &area)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const QRect all(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // The default QRect is invalid and means the whole screen. Others are clipped, since the
    // server rejects areas beyond the root: x 1000 with width 100 on a 1024-pixel screen leaves 24
    // columns.
    const QRect wanted = area.isValid() ? area.intersected(all) : all;
    if (wanted.isEmpty())
        return {};
    Freed<xcb_get_image_reply_t> reply{
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                          int16_t(wanted.x()), int16_t(wanted.y()),
                                          uint16_t(wanted.width()), uint16_t(wanted.height()), ~0u),
                            nullptr)};
    if (!reply || xcb_get_image_data_length(reply.reply) < wanted.width() * wanted.height() * 4)
        return {};
    // Depth 24 in 32-bit pixels, the layout of QImage::Format_RGB32 on this machine.
    const QImage view(xcb_get_image_data(reply.reply), wanted.width(), wanted.height(),
                      qsizetype(wanted.width()) * 4, QImage::Format_RGB32);
    // The view only borrows the reply's memory, which is freed on return, so the caller needs a
    // deep copy.
    return view.copy();
}

bool XSession::xdotool(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    // Blocks until xdotool ends. A failed start, a timeout, a crash and a non-zero exit code all
    // give false, and m_error is left as it was.
    return process.waitForFinished(startTimeoutMs) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
