/*
 * One lock-free flag, only ever set to true, read by polling.
 */
#include "platform/Termination.h"

#include <atomic>

namespace mirvanta {

namespace {
std::atomic<bool> gRequested{false};
// Lock-free is what lets RequestTermination store from within a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void RequestTermination() noexcept { gRequested.store(true, std::memory_order_relaxed); }

bool TerminationRequested() noexcept { return gRequested.load(std::memory_order_relaxed); }

}  // namespace mirvanta
