// Presses RunIt on one variable line and an empty constraint line (all
// orderings of the letters) in the real window and reports how long the
// window stays busy and how much memory the process needed at its peak.
// When the output pane fills up, the time until the error box shows is
// reported too, and the box is closed.
//
//   window_run_bench [letters] [--end]      letters default: abcdefghij
//
// --end also times Ctrl+End in the output pane right after the run, which
// makes Scintilla wrap every line it has not wrapped yet.
//
// Run it offscreen: QT_QPA_PLATFORM=offscreen window_run_bench
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

#include "bench_window.h"
#include "ui/Unit1.h"
#include "ui/platform/application.h"

namespace {

// Notes when a key press that was queued behind the run's own events
// reaches the input pane: then the window takes input again.
class InputProbe : public QObject {
public:
    bool arrived = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) arrived = true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    const auto [letters, toEnd] = bench_window::ReadArguments(argc, argv, "abcdefghij", "--end");
    if (!bench_window::ShowWindowWith(application, letters)) return 1;
    QTest::qWait(50);
    const double before = bench_window::PeakMegabytes();

    InputProbe probe;
    Form1->MemoIn->installEventFilter(&probe);
    QElapsedTimer clock;
    double box = -1;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box < 0) box = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            shown->done(QMessageBox::Ok);
        }
    });
    closer.start();
    clock.start();
    QTest::mouseClick(Form1->BtnRun, Qt::LeftButton);
    const double handler = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QTest::keyClick(Form1->MemoIn, Qt::Key_End);  // handled at once: the loop is free
    auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    probe.arrived = false;
    QCoreApplication::postEvent(Form1->MemoIn, press);
    while (!probe.arrived) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double responsive = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    double end = 0;
    if (toEnd) {
        clock.restart();
        QTest::keyClick(Form1->MemoOut, Qt::Key_End, Qt::ControlModifier);
        end = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    const long lines = Form1->MemoOut->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
    const long bytes = Form1->MemoOut->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::printf(
        "| letters | output lines | output bytes | RunIt handler s | error box at s | until input "
        "s | "
        "peak RSS MB (before run) |%s\n",
        toEnd ? " then Ctrl+End s |" : "");
    std::printf("|---|---|---|---|---|---|---|%s\n", toEnd ? "---|" : "");
    const std::string boxAt = box < 0 ? "-" : std::to_string(box).substr(0, 5);
    std::printf("| %s | %ld | %ld | %.3f | %s | %.3f | %.0f (%.0f) |", letters.c_str(), lines,
                bytes, handler, boxAt.c_str(), responsive, bench_window::PeakMegabytes(), before);
    if (toEnd) std::printf(" %.3f |", end);
    std::printf("\n");
    return 0;
}
