#include "ui/platform/memo.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {
constexpr int kTextPadding = 2;  // pixels left and right of the text
constexpr int kMarginCount = 5;
// Events by which the user edits or moves in the text: they must see it
// with every append in place.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent), lines_(*this) {
    setUtf8(false);
    SendScintilla(SCI_SETCODEPAGE, 0UL);
    setEolMode(EolWindows);
    setEolVisibility(false);
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    SetWrapping(true);
    for (int margin = 0; margin < kMarginCount; ++margin) setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, static_cast<long>(kTextPadding));
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, static_cast<long>(kTextPadding));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setReadOnly(false);
    setFont(TextFont());
}

void TMemo::SetCapacity(std::size_t bytes) { capacity_ = std::min(bytes, kCapacity); }

bool TMemo::event(QEvent* event) {
    if (IsUserInput(event->type())) EndAppend();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward =
                key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            // QScintilla's own override keeps Tab for typing; use the form's chain.
            QWidget::focusNextPrevChild(forward);
            return true;
        }
    }
    return QsciScintilla::event(event);
}

void TMemo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !applyingFont_) {
        // The widget font (set or inherited from the form) is the text font.
        applyingFont_ = true;
        setFont(TextFont());
        applyingFont_ = false;
    }
    QsciScintilla::changeEvent(event);
}

QFont TMemo::TextFont() const {
    // Scintilla sizes its fonts in points only.
    QFont text = QWidget::font();
    if (text.pixelSize() > 0) text.setPointSizeF(text.pixelSize() * 72.0 / logicalDpiY());
    return text;
}

bool TMemo::viewportEvent(QEvent* event) {
    if (IsUserInput(event->type())) EndAppend();
    return QsciScintilla::viewportEvent(event);
}

void TMemo::paintEvent(QPaintEvent* event) {
    EndAppend();
    QsciScintilla::paintEvent(event);
}

void TMemo::SetWrapping(bool on) {
    SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(on ? SC_WRAP_WORD : SC_WRAP_NONE));
    // Scintilla puts both scroll bars back to its own policy on every switch.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TMemo::BeginAppend() {
    if (appending_) return;
    appending_ = true;
    // Wrapping while appending costs a layout per line, and undo would keep
    // a second copy of the appended text.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SetWrapping(false);
    QTimer::singleShot(0, this, &TMemo::EndAppend);
}

void TMemo::EndAppend() {
    if (!appending_) return;
    appending_ = false;
    lines_.Flush();
    SetWrapping(true);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    // Undo steps recorded before the appends no longer fit the text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

}  // namespace platform
