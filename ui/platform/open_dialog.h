// The dialog that asks for a file to read.
#pragma once

#include "ui/platform/file_dialog.h"

namespace platform {

class TOpenDialog : public TFileDialog {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* owner = nullptr) : TFileDialog(owner, QFileDialog::AcceptOpen) {}
};

}  // namespace platform
