// The dialog that asks for a file to write.
#pragma once

#include "ui/platform/file_dialog.h"

namespace platform {

class TSaveDialog : public TFileDialog {
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget* owner = nullptr) : TFileDialog(owner, QFileDialog::AcceptSave) {}
};

}  // namespace platform
