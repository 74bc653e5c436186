// The line list of a pane: its CR LF text, counted and read in the lines
// the pane presents, so that a text line wider than the pane counts and
// reads as its wrapped pieces. Adds and whole-text writes refuse to pass
// the pane's capacity with PlatformError("Text exceeds memo capacity").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/line_list.h"

namespace platform {

class TMemo;

class TMemoLines final : public orderings::TStrings {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

    // Add and AddLines keep what fitted before the capacity was reached:
    // whole lines only.
    void Add(std::string_view line) override;
    void AddLines(std::string_view block) override;
    std::size_t Count() const override;
    std::string Strings(std::size_t index) const override;
    std::string GetText() const override;
    // Keeps the old text when the new one does not fit.
    void SetText(std::string_view text) override;

private:
    friend class TMemo;

    // Appends are collected and handed to Scintilla at once: each append
    // costs time in proportion to the whole text.
    static constexpr std::size_t kFlushBytes = std::size_t{64} << 20;
    void Flush();

    std::size_t DocumentLength() const;
    std::size_t Length() const;  // with what is still collected
    bool EndsOpen() const;
    void Append(std::string_view bytes);
    std::string_view Range(std::size_t begin, std::size_t end) const;
    // Brings the pane's wrap layout up to date with its text and width.
    void Wrap() const;
    long Send(unsigned int message, std::size_t wParam = 0, long lParam = 0) const;
    std::size_t PieceStart(std::size_t docLine, std::size_t piece) const;

    TMemo& memo_;
    std::string pending_;
};

}  // namespace platform
