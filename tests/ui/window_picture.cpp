// Starts the window as the program does, presses RunIt with the mouse and
// saves a picture of the window to the file named on the command line.
#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <cstdio>

#include "ui/Unit1.h"
#include "ui/platform/application.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    platform::TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    if (!QTest::qWaitForWindowExposed(Form1)) return 1;
    QTest::qWait(200);
    QTest::mouseMove(Form1->BtnRun);
    QTest::mouseClick(Form1->BtnRun, Qt::LeftButton);
    QTest::qWait(300);
    if (!Form1->grab().save(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
