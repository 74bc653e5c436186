/*
 * Sets up a flat, text-only button that passes each click on with itself as sender.
 */
#include "ui/platform/speed_button.h"

namespace platform {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] { emit Click(this); });
}

}  // namespace platform
