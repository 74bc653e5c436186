// A flat button: a raised edge only under the mouse, sunken while pressed.
// It acts when the left button is released over it after pressing it there,
// never takes the keyboard focus and has no shortcut.
#pragma once

#include <QToolButton>

namespace platform {

class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

signals:
    // Emitted once per completed click, twice for a double click.
    void Click(QObject* sender);
};

}  // namespace platform
