/*
 * A QLabel that refuses focus and aligns its text top left.
 */
#include "ui/platform/label.h"

namespace platform {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace platform
