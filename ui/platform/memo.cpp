#include "ui/platform/memo.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kTextPadding = 2;  // pixels left and right of the text
constexpr int kMarginCount = 5;
constexpr int kWidthSlack = 4;  // pixels kept free when judging a line safe

// Bytes Scintilla draws as a mnemonic blob or a tab stop, wider than a glyph.
bool IsWideByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || (byte >= 127 && byte < 160);
}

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
    SetWrapping(false);
    for (int margin = 0; margin < kMarginCount; ++margin) setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, static_cast<long>(kTextPadding));
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, static_cast<long>(kTextPadding));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setReadOnly(false);
    setFont(TextFont());
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int,
                   int) { OnModified(position, type, text, length); });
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
        widestCharacter_ = 0;
        if (SendScintilla(SCI_GETLENGTH) > 0) NeedWrap();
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

void TMemo::resizeEvent(QResizeEvent* event) {
    QsciScintilla::resizeEvent(event);
    if (event->oldSize().width() > width() && SendScintilla(SCI_GETLENGTH) > 0) NeedWrap();
}

void TMemo::paintEvent(QPaintEvent* event) {
    EndAppend();
    ApplyWrap();
    QsciScintilla::paintEvent(event);
}

std::size_t TMemo::SafeLineBytes() const {
    if (widestCharacter_ <= 0) {
        const QFontMetricsF metrics(QWidget::font());
        double widest = 0;
        for (int code = 32; code < 256; ++code) {
            if (!IsWideByte(static_cast<char>(code))) {
                widest = std::max(widest, metrics.horizontalAdvance(QChar(code)));
            }
        }
        widestCharacter_ = std::ceil(widest) + 1;
    }
    // The text area: inside the frame, left of the scroll bar, inside the
    // text's own padding.
    const int scrollBar =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int text = width() - 2 * frameWidth() - scrollBar - 2 * kTextPadding - kWidthSlack;
    return text > 0 ? static_cast<std::size_t>(text / widestCharacter_) : 0;
}

void TMemo::OnModified(int position, int type, const char* text, int length) {
    if (wrapNeeded_) return;
    const auto send = [this](unsigned int message, long where) {
        return SendScintilla(message, static_cast<unsigned long>(where));
    };
    const std::size_t safe = SafeLineBytes();
    if (type & SC_MOD_INSERTTEXT) {
        if (text == nullptr) return NeedWrap();
        // The inserted bytes with the rest of the lines they land in.
        const long first = send(SCI_LINEFROMPOSITION, position);
        std::size_t run = static_cast<std::size_t>(position - send(SCI_POSITIONFROMLINE, first));
        for (const char* at = text; at != text + length; ++at) {
            if (*at == '\r' || *at == '\n') {
                if (run > safe) return NeedWrap();
                run = 0;
            } else if (IsWideByte(*at)) {
                return NeedWrap();
            } else {
                ++run;
            }
        }
        const long end = position + length;
        run += static_cast<std::size_t>(
            send(SCI_GETLINEENDPOSITION, send(SCI_LINEFROMPOSITION, end)) - end);
        if (run > safe) NeedWrap();
    } else if (type & SC_MOD_DELETETEXT) {
        // A deleted break joins two lines.
        const long line = send(SCI_LINEFROMPOSITION, position);
        const long bytes = send(SCI_GETLINEENDPOSITION, line) - send(SCI_POSITIONFROMLINE, line);
        if (static_cast<std::size_t>(bytes) > safe) NeedWrap();
    }
}

void TMemo::ForgetWrap() { wrapNeeded_ = false; }

void TMemo::NeedWrap() {
    if (wrapNeeded_) return;
    wrapNeeded_ = true;
    // Not inside Scintilla's change notice: once it has returned.
    QTimer::singleShot(0, this, &TMemo::ApplyWrap);
}

void TMemo::ApplyWrap() {
    if (appending_) return;
    const bool on = SendScintilla(SCI_GETWRAPMODE) != SC_WRAP_NONE;
    if (on != wrapNeeded_) SetWrapping(wrapNeeded_);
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
    if (SendScintilla(SCI_GETWRAPMODE) != SC_WRAP_NONE) SetWrapping(false);
    QTimer::singleShot(0, this, &TMemo::EndAppend);
}

void TMemo::EndAppend() {
    if (!appending_) return;
    appending_ = false;
    lines_.Flush();
    ApplyWrap();
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    // Undo steps recorded before the appends no longer fit the text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

}  // namespace platform
