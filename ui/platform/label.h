// A caption on the form; it never takes the focus.
#pragma once

#include <QLabel>

namespace platform {

class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent = nullptr);
};

}  // namespace platform
