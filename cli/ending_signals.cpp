/*
 * Swaps signal actions and remembers, per signal, the old action and whether it was swapped, so
 * GiveBack undoes only what TakeOver did.
 */
#include "cli/ending_signals.h"

namespace orderings::cli {

sigset_t EndingSignals::Set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) sigaddset(&set, signal);
    return set;
}

void EndingSignals::TakeOver(void (*handler)(int), int flags, const sigset_t& blocked) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = blocked;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // Asks before installing, so an ignored signal is not even briefly caught; a failed call
        // leaves false here.
        replaced_[i] = ::sigaction(kSignals[i], nullptr, &previous_[i]) == 0 &&
                       previous_[i].sa_handler == SIG_DFL &&
                       ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void EndingSignals::GiveBack() noexcept {
    // The flags stay set, so a repeated call restores the same actions.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (replaced_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
}

}  // namespace orderings::cli
