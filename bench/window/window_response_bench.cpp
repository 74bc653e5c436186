// Presses RunIt on one variable line and an empty constraint line in the
// real window, closes the error box if the output pane fills up, and then
// times what a user does next in each pane: a click, a typed letter, Page
// Down and Page Up, Ctrl+End, Page Up near the end, and Ctrl+Home. Each
// step is timed until its events are handled and the pane is painted again.
//
//   window_response_bench [letters] [--assistive]   letters default: abcdefghijk
//
// --assistive also asks each pane what a screen reader asks after every
// step (the character count, the caret and the caret's line), through the
// pane's accessibility interface.
//
// Run it offscreen: QT_QPA_PLATFORM=offscreen window_response_bench
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_window.h"
#include "ui/Unit1.h"
#include "ui/platform/application.h"

namespace {

struct Step {
    const char* name;
    std::function<void(platform::TMemo&)> act;
};

void Key(platform::TMemo& pane, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&pane, key, modifiers);
}

const std::vector<Step> kSteps = {
    {"click",
     [](platform::TMemo& pane) {
         QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier,
                           pane.viewport()->rect().center());
     }},
    {"letter", [](platform::TMemo& pane) { QTest::keyClicks(&pane, "x"); }},
    {"Page Down", [](platform::TMemo& pane) { Key(pane, Qt::Key_PageDown); }},
    {"Page Up", [](platform::TMemo& pane) { Key(pane, Qt::Key_PageUp); }},
    {"Ctrl+End", [](platform::TMemo& pane) { Key(pane, Qt::Key_End, Qt::ControlModifier); }},
    {"Page Up at end", [](platform::TMemo& pane) { Key(pane, Qt::Key_PageUp); }},
    {"Ctrl+Home", [](platform::TMemo& pane) { Key(pane, Qt::Key_Home, Qt::ControlModifier); }},
};

// What a screen reader asks after the caret moved or the text changed.
void AskLikeAScreenReader(platform::TMemo& pane) {
    QAccessibleInterface* pane_interface = QAccessible::queryAccessibleInterface(&pane);
    QAccessibleTextInterface* text =
        pane_interface != nullptr ? pane_interface->textInterface() : nullptr;
    if (text == nullptr) return;
    int begin = 0;
    int end = 0;
    (void)text->characterCount();
    (void)text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &begin, &end);
}

}  // namespace

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    const auto [letters, assistive] =
        bench_window::ReadArguments(argc, argv, "abcdefghijk", "--assistive");
    if (!bench_window::ShowWindowWith(application, letters)) return 1;
    std::vector<platform::TMemo*> panes = {Form1->MemoIn, Form1->MemoOut, Form1->MemoLog};
    if (assistive) {
        for (platform::TMemo* pane : panes) AskLikeAScreenReader(*pane);
    }

    // Closes the capacity box as soon as it shows.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->done(QMessageBox::Ok);
        }
    });
    closer.start();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Form1->BtnRun, Qt::LeftButton);
    QCoreApplication::processEvents();
    const double run = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    closer.stop();

    std::printf("RunIt on %s: %.2f s, output %ld bytes\n\n", letters.c_str(), run,
                Form1->MemoOut->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    std::printf("| pane | step | ms |\n|---|---|---|\n");
    double slowest = 0;
    for (platform::TMemo* pane : panes) {
        pane->setFocus();
        QCoreApplication::processEvents();
        for (const Step& step : kSteps) {
            clock.restart();
            step.act(*pane);
            QCoreApplication::processEvents();
            pane->viewport()->repaint();
            if (assistive) AskLikeAScreenReader(*pane);
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            slowest = std::max(slowest, ms);
            std::printf("| %s | %s | %.1f |\n", pane->objectName().toUtf8().constData(), step.name,
                        ms);
        }
    }
    std::printf("\nslowest step: %.1f ms\n", slowest);
    return 0;
}
