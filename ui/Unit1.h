// The main window: input, output and log panes with their captions and
// the load, run and save buttons between input and output.
#pragma once

#include <QObject>

#include "ui/platform/form.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "ui/platform/open_dialog.h"
#include "ui/platform/save_dialog.h"
#include "ui/platform/speed_button.h"

class TForm1 : public platform::TForm {
public:
    explicit TForm1(QWidget* parent = nullptr);

    platform::TLabel* Label1 = nullptr;
    platform::TMemo* MemoIn = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TMemo* MemoOut = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TMemo* MemoLog = nullptr;
    platform::TSpeedButton* BtnLoad = nullptr;
    platform::TSpeedButton* BtnRun = nullptr;
    platform::TSpeedButton* BtnSave = nullptr;
    platform::TOpenDialog* OpenDialog1 = nullptr;
    platform::TSaveDialog* SaveDialog1 = nullptr;

    // Runs the specifications of the input pane into the output and log
    // panes; an error that escapes goes to the application's error box.
    void BtnRunClick(QObject* Sender);
    // Fill the input pane from a file and save the output pane to one, each
    // after asking for the file name; cancelling the dialog does nothing.
    void BtnLoadClick(QObject* Sender);
    void BtnSaveClick(QObject* Sender);
};

// The main window, made at start-up and valid until exit.
extern TForm1* Form1;
