// SIGINT and SIGTERM, the signals that end the tool: taken over for a while
// by a handler of the tool's own, and given back.
#pragma once

#include <csignal>
#include <cstddef>
#include <iterator>

namespace orderings::cli {

class EndingSignals {
public:
    // Both signals, as a set.
    static sigset_t Set();

    // Installs `handler` (with `flags`, and `blocked` held back while it
    // runs) for each signal whose action is the default one; a signal that
    // was ignored or handled stays so.
    void TakeOver(void (*handler)(int), int flags, const sigset_t& blocked);
    // Puts back what each signal did before; may be called from a handler.
    void GiveBack() noexcept;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    struct sigaction previous_[std::size(kSignals)] = {};
    bool replaced_[std::size(kSignals)] = {};
};

}  // namespace orderings::cli
