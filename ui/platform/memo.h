// A multi-line text pane on QScintilla: 8-bit text (one byte, one
// character; bytes above 127 shown as Latin-1), CR LF line ends, word wrap,
// a vertical scroll bar, no margins, a sunken border. Tab moves the focus
// instead of being typed.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <cstddef>

#include "ui/platform/memo_lines.h"

namespace platform {

class TMemo : public QsciScintilla {
public:
    // The most bytes a pane holds. A pane costs 2.8 to 4.3 bytes of process
    // memory per byte of text (text, styles, line index, gap; most for
    // 3-byte lines), so a full pane stays within about 3 GB. Scintilla's
    // positions also stay well inside 32 bits.
    static constexpr std::size_t kCapacity = std::size_t{700} << 20;

    explicit TMemo(QWidget* parent = nullptr);

    // The lines as presented: a wrapped text line counts and reads as its
    // wrapped pieces.
    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }

    // Byte limit of the text, at most kCapacity. Lowering it lets a caller
    // (or a test) reach the limit without filling gigabytes.
    std::size_t Capacity() const { return capacity_; }
    void SetCapacity(std::size_t bytes);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TMemoLines;

    // Appends are collected, with wrapping and undo off, until control
    // returns to the event loop, an event reaches the pane or the lines are
    // read, whichever comes first.
    void BeginAppend();
    void EndAppend();
    void SetWrapping(bool on);
    QFont TextFont() const;

    // Wrapping is switched on once some line may be wider than the pane:
    // until then every line shows whole, and Scintilla is spared a layout
    // of each line (seconds for millions of lines).
    std::size_t SafeLineBytes() const;
    void OnModified(int position, int type, const char* text, int length);
    void NeedWrap();
    // For a whole new text, which is judged as it goes in.
    void ForgetWrap();
    void ApplyWrap();

    TMemoLines lines_;
    bool applyingFont_ = false;
    bool wrapNeeded_ = false;
    mutable double widestCharacter_ = 0;  // pixels, of the bytes drawn as glyphs
    std::size_t capacity_ = kCapacity;
    bool appending_ = false;
};

}  // namespace platform
