// The form stays one native window after its file dialogs: its labels,
// panes and buttons are drawn into the form's own window, none gets a
// native window (on X11, an X window) of its own.

#include <QGuiApplication>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "dialog_driver.h"
#include "ui/platform/application.h"
#include "window_fixture.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

// The widgets inside `form` that have a native window, by name.
QStringList NativeControls(const QWidget& form) {
    QStringList names;
    for (const QWidget* child : form.findChildren<QWidget*>()) {
        if (child->isWindow()) continue;
        if (child->testAttribute(Qt::WA_NativeWindow) || child->internalWinId() != 0) {
            names.append(child->objectName().isEmpty() ? child->metaObject()->className()
                                                       : child->objectName());
        }
    }
    return names;
}

// How many X windows the X server has inside the form's; -1 when it does
// not say, or off X11.
int XChildWindows(const QWidget& form) {
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr && form.windowHandle() != nullptr) {
        xcb_connection_t* connection = x11->connection();
        const auto id = static_cast<xcb_window_t>(form.windowHandle()->winId());
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
        if (tree) return xcb_query_tree_children_length(tree.get());
    }
#endif
    (void)form;
    return -1;
}

}  // namespace

class NativeWindowsTest : public WindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void dialogsLeaveTheFormOneWindow_data();
    void dialogsLeaveTheFormOneWindow();
};

void NativeWindowsTest::dialogsLeaveTheFormOneWindow_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("load") << QStringLiteral("load");
    QTest::newRow("save") << QStringLiteral("save");
}

void NativeWindowsTest::dialogsLeaveTheFormOneWindow() {
    QFETCH(QString, button);
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (onX11) QCOMPARE(XChildWindows(*form_), 0);
    QCOMPARE(NativeControls(*form_), QStringList{});
    DialogDriver driver;
    driver.Cancel();

    button == "load" ? ClickLoad() : ClickSave();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(driver.SeenWindows().size(), 1);
    if (onX11) QCOMPARE(XChildWindows(*form_), 0);
    const QStringList native = NativeControls(*form_);
    QVERIFY2(native.isEmpty(), qPrintable("native: " + native.join(' ')));
}

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    NativeWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "native_windows_test.moc"
