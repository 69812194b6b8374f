#include "core/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace mirvanta {

namespace {
constexpr std::uintptr_t kStep = std::uintptr_t{2} << 20;
}

Prefault::Prefault(void* Data, std::size_t Capacity, std::size_t TheMaxAhead)
    : Page(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE))),
      Base(reinterpret_cast<std::uintptr_t>(Data)),
      End(DownToPage(Base + Capacity)),
      MaxAhead(std::max<std::uintptr_t>(TheMaxAhead, kStep)),
      Done(UpToPage(Base)) {
  try {
    Thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // the walk touches the pages itself
  }
}

void Prefault::Grown(std::size_t Size) {
  if (!Thread.joinable()) return;
  const std::uintptr_t at = Base + Size;
  {
    std::lock_guard lock(M);
    // As far ahead as the buffer is long, up to MaxAhead: one that grows slowly
    // (few differences) is not given memory it will never use.
    const std::uintptr_t ahead = std::clamp<std::uintptr_t>(Size, kStep, MaxAhead);
    if (at + ahead / 2 <= Wanted) return;  // far enough ahead still
    // Overtaken: the walk has made the pages before it resident itself.
    Done = std::max(Done, DownToPage(at));
    Wanted = std::min(End, DownToPage(at + ahead));
  }
  More.notify_one();
}

void Prefault::Finish(std::size_t Size) {
  Stop();
  const std::uintptr_t from = UpToPage(Base + Size);
  if (Done > from) ::madvise(reinterpret_cast<void*>(from), Done - from, MADV_DONTNEED);
}

void Prefault::Stop() {
  if (!Thread.joinable()) return;
  {
    std::lock_guard lock(M);
    Stopping = true;
  }
  More.notify_one();
  Thread.join();
}

void Prefault::Run() {
  for (;;) {
    std::uintptr_t from, to;
    {
      std::unique_lock lock(M);
      More.wait(lock, [&] { return Stopping || Wanted > Done; });
      if (Stopping) return;
      from = Done;
      to = std::min(Wanted, from + kStep);
    }
    if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) return;
    std::lock_guard lock(M);
    Done = std::max(Done, to);
  }
}

}  // namespace mirvanta
