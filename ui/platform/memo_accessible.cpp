/*
 * Answers Qt's accessibility queries about a pane by sending Scintilla messages to it, and tells
 * assistive tools of caret moves and edits. MakeInterface gives Qt a MemoAccessible for a pane; a
 * tool's offsets pass through Clamp before they reach Scintilla, and text comes back through
 * Bytes. The queries for text before, at and after an offset share Boundaries. No text or position
 * is kept between calls, so an answer reflects the document at that moment.
 */
#include "ui/platform/memo_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>
#include <cstdint>

#include "ui/platform/memo.h"

namespace platform {

namespace {

// Changes larger than this are not sent along: an assistive tool reads a
// large text again rather than take it in one event.
constexpr long kReportedBytes = 1 << 16;

// `length` bytes of the pane's document from `position`.
QString Bytes(const TMemo& memo, long position, long length) {
    if (length <= 0) return QString();
    // Scintilla returns a pointer into its own buffer, good only until the next change, so the
    // bytes are copied into the QString at once.
    const long data = memo.Send(QsciScintillaBase::SCI_GETRANGEPOINTER,
                                static_cast<std::uintptr_t>(position), length);
    return QString::fromLatin1(reinterpret_cast<const char*>(data), length);
}

class MemoAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(TMemo* memo)
        : QAccessibleWidget(memo, QAccessible::EditableText), memo_(*memo) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The result travels as void*, so each cast must first move the pointer to the right base;
        // returning plain `this` would give Qt the wrong base's address.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        state.readOnly = memo_.isReadOnly();
        state.editable = !memo_.isReadOnly();
        return state;
    }

    // Text

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0) return;
        *startOffset = Get(QsciScintillaBase::SCI_GETSELECTIONSTART);
        *endOffset = Get(QsciScintillaBase::SCI_GETSELECTIONEND);
    }
    // Scintilla has a selection even when it is empty; equal ends, a bare caret, count as none.
    int selectionCount() const override {
        return Get(QsciScintillaBase::SCI_GETSELECTIONSTART) !=
                       Get(QsciScintillaBase::SCI_GETSELECTIONEND)
                   ? 1
                   : 0;
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) memo_.Send(QsciScintillaBase::SCI_SETEMPTYSELECTION, Caret());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        // The end offset gets the caret. Clamping comes first because Scintilla takes a negative
        // anchor as a request to drop the selection, whereas here -1 is the end of the text.
        memo_.Send(QsciScintillaBase::SCI_SETSEL, Clamp(startOffset), Clamp(endOffset));
    }
    int cursorPosition() const override { return Caret(); }
    void setCursorPosition(int position) override {
        memo_.Send(QsciScintillaBase::SCI_GOTOPOS, Clamp(position));
    }
    QString text(int startOffset, int endOffset) const override {
        const int begin = Clamp(startOffset);
        // An end before the start yields an empty string: in a text of 10 bytes, (6, 2) gives
        // length 0 and (4, -1) gives bytes 4 to 9.
        return Bytes(memo_, begin, std::max(begin, Clamp(endOffset)) - begin);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        int begin = 0;
        int end = 0;
        Boundaries(Clamp(offset), type, &begin, &end);
        // A piece that starts at 0 has none before it. Otherwise begin - 1 lies in the preceding
        // piece: by lines in "ab CR LF cd", offset 5 finds 4 to 6, then position 3 finds 0 to 4.
        if (begin == 0) return None(startOffset, endOffset);
        Boundaries(begin - 1, type, startOffset, endOffset);
        return text(*startOffset, *endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        int begin = 0;
        int end = 0;
        Boundaries(Clamp(offset), type, &begin, &end);
        // Ends are exclusive, so for lines `end` is where the next one starts: in "ab CR LF cd",
        // offset 1 finds 0 to 4, then position 4 finds 4 to 6.
        if (end >= Length()) return None(startOffset, endOffset);
        Boundaries(end, type, startOffset, endOffset);
        return text(*startOffset, *endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        Boundaries(Clamp(offset), type, startOffset, endOffset);
        return text(*startOffset, *endOffset);
    }
    int characterCount() const override { return Length(); }
    QRect characterRect(int offset) const override {
        const int position = Clamp(offset);
        const int x = Get(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position);
        const int y = Get(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
        const QFontMetrics metrics(memo_.font());
        const int width = position < Length()
                              ? Get(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position + 1) - x
                              : 0;
        // At the end of a line the next position is drawn further left, which makes the difference
        // negative: 0 - 40 becomes a width of 1, as does the end of the text.
        QRect rect(x, y, std::max(width, 1), metrics.height());
        rect.moveTo(memo_.viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = memo_.viewport()->mapFromGlobal(point);
        // Scintilla answers -1 when no character is close to the point.
        return Get(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, local.x(), local.y());
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The start goes second because Scintilla favours that position when the range is too
        // large to show whole.
        memo_.Send(QsciScintillaBase::SCI_SCROLLRANGE, Clamp(endIndex), Clamp(startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // One style for the whole text, and nothing to say about it.
        (void)offset;
        *startOffset = 0;
        *endOffset = Length();
        return QString();
    }

    // Editing

    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override {
        const QByteArray bytes = text.toLatin1();
        memo_.Send(QsciScintillaBase::SCI_INSERTTEXT, Clamp(offset),
                   reinterpret_cast<std::intptr_t>(bytes.constData()));
    }
    // Works through Scintilla's target range, so the user's selection need not be set first. The
    // length is passed explicitly; with an empty text it is 0 and the range is simply deleted,
    // which deleteText relies on.
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const QByteArray bytes = text.toLatin1();
        memo_.Send(QsciScintillaBase::SCI_SETTARGETRANGE, Clamp(startOffset), Clamp(endOffset));
        memo_.Send(QsciScintillaBase::SCI_REPLACETARGET, static_cast<std::uintptr_t>(bytes.size()),
                   reinterpret_cast<std::intptr_t>(bytes.constData()));
    }

private:
    int Get(unsigned int message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const {
        // Qt's offsets are int; a full pane of 734,003,200 bytes still fits.
        return static_cast<int>(memo_.Send(message, wParam, lParam));
    }
    int Length() const { return Get(QsciScintillaBase::SCI_GETLENGTH); }
    int Caret() const { return Get(QsciScintillaBase::SCI_GETCURRENTPOS); }
    int Clamp(int offset) const {
        // -1 stands for the end of the text.
        return offset < 0 ? Length() : std::min(offset, Length());
    }
    static QString None(int* startOffset, int* endOffset) {
        *startOffset = *endOffset = -1;
        return QString();
    }

    // The piece of the given kind around `position`; sentences and
    // paragraphs are lines.
    void Boundaries(int position, QAccessible::TextBoundaryType type, int* begin, int* end) const {
        switch (type) {
            case QAccessible::CharBoundary:
                *begin = position;
                *end = std::min(position + 1, Length());
                return;
            // The 1 asks for word characters only, so a position with none on either side gives an
            // empty piece.
            case QAccessible::WordBoundary:
                *begin = Get(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, 1);
                *end = Get(QsciScintillaBase::SCI_WORDENDPOSITION, position, 1);
                return;
            case QAccessible::NoBoundary:
                *begin = 0;
                *end = Length();
                return;
            default: {
                // On the last line, line + 1 equals the line count, for which Scintilla returns
                // the end of the text. Other pieces include their line break.
                const int line = Get(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
                *begin = Get(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
                *end = Get(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
                return;
            }
        }
    }

    TMemo& memo_;
};

QAccessibleInterface* MakeInterface(const QString& /*className*/, QObject* object) {
    // The object's real type decides, since TMemo declares no Q_OBJECT and its class name would
    // not tell it apart. Returning null lets Qt ask the remaining factories about other objects.
    auto* memo = dynamic_cast<TMemo*>(object);
    return memo != nullptr ? new MemoAccessible(memo) : nullptr;
}

}  // namespace

// The first call fixes the order of the factories, so it must come after a pane's QScintilla base
// has been constructed; later calls do nothing.
void InstallMemoAccessibility() {
    // Asked after QScintilla's own factory, which the first pane installed,
    // and so asked first.
    static const bool installed = [] {
        QAccessible::installFactory(MakeInterface);
        return true;
    }();
    (void)installed;
}

void ReportCaret(TMemo& memo, long position) {
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent event(&memo, static_cast<int>(position));
    QAccessible::updateAccessibility(&event);
}

void ReportInserted(TMemo& memo, long position, long length) {
    // Checked before the event is built, so that no text is copied when nobody listens. A change
    // of 65,536 bytes is still reported, one of 65,537 is not.
    if (!QAccessible::isActive() || length > kReportedBytes) return;
    QAccessibleTextInsertEvent event(&memo, static_cast<int>(position),
                                     Bytes(memo, position, length));
    QAccessible::updateAccessibility(&event);
}

// The event's text is read from the document, so the call must come before the bytes are gone.
void ReportRemoving(TMemo& memo, long position, long length) {
    if (!QAccessible::isActive() || length > kReportedBytes) return;
    QAccessibleTextRemoveEvent event(&memo, static_cast<int>(position),
                                     Bytes(memo, position, length));
    QAccessible::updateAccessibility(&event);
}

}  // namespace platform
