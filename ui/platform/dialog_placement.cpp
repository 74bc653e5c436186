#include "ui/platform/dialog_placement.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform {

QPoint PlacedTopLeft(const QRect& available, const QSize& size) {
    const int freeWidth = std::max(0, available.width() - size.width());
    const int freeHeight = std::max(0, available.height() - size.height());
    return {available.left() + freeWidth / 2, available.top() + freeHeight / 3};
}

QScreen* ScreenForDialog(const QWidget* mainWindow) {
    if (const QWidget* active = QApplication::activeWindow()) return active->screen();
    if (mainWindow != nullptr) return mainWindow->window()->screen();
    return QGuiApplication::primaryScreen();
}

namespace {

#if QT_CONFIG(xcb)

// How long a window manager that promises an answer gets to give it.
constexpr int kAnswerMs = 500;
constexpr int kPollMs = 2;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Up to `count` 32-bit values of a property of type `type`.
QList<std::uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                            xcb_atom_t type, std::uint32_t count) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QList<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Qt learns an X11 window's frame only once the window manager has
// reparented the mapped window; until then it takes the frame to be empty.
// A window manager that supports _NET_REQUEST_FRAME_EXTENTS tells it before.
QMargins FrameFromWindowManager(QWindow* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const QList<std::uint32_t> supported =
        Values(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (request == XCB_ATOM_NONE || !supported.contains(request)) return {};

    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property of the window: left, right, top, bottom.
    const QDeadlineTimer deadline(kAnswerMs);
    do {
        const QList<std::uint32_t> sides = Values(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (sides.size() == 4) {
            return {static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                    static_cast<int>(sides[1]), static_cast<int>(sides[3])};
        }
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    return {};
}

#else

QMargins FrameFromWindowManager(QWindow*) { return {}; }

#endif

}  // namespace

QMargins FrameBeforeMapping(QWindow* window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return FrameFromWindowManager(window);
    }
    // Elsewhere (offscreen among them) the platform window knows its frame.
    return window->frameMargins();
}

}  // namespace platform
