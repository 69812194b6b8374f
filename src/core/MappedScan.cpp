#include "core/MappedScan.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/Walk.h"
#include "platform/EInOutError.h"

namespace mirvanta {

namespace {

constexpr Pos kDefaultWindow = Pos{32} << 20;  // per file
Pos gWindow = kDefaultWindow;
constexpr Pos kMargin = 4096;           // room for the heads around a window

thread_local sigjmp_buf* tBusJump = nullptr;

void OnBusError(int Signal, siginfo_t*, void*) {
  if (tBusJump) siglongjmp(*tBusJump, 1);
  ::signal(Signal, SIG_DFL);
  ::raise(Signal);
}

// Runs the walk of one window; false when a mapped page vanished under it (the
// file was cut short by another program). The walk's frames hold nothing that
// needs destroying, so leaving them by a jump is sound.
bool WalkGuarded(DifferenceWalker& W, const std::uint8_t* A, const std::uint8_t* B, Pos MapBegin,
                 Pos From, Pos To) {
  struct sigaction action {}, previous {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &previous);
  sigjmp_buf jump;
  bool ok = false;
  if (sigsetjmp(jump, 1) == 0) {
    tBusJump = &jump;
    W.Walk(A, B, MapBegin, From, To);
    ok = true;
  }
  tBusJump = nullptr;
  ::sigaction(SIGBUS, &previous, nullptr);
  return ok;
}

class Mapping {
 public:
  Mapping(int Fd, Pos Offset, Pos Length) : Size(static_cast<std::size_t>(Length)) {
    void* p = ::mmap(nullptr, Size, PROT_READ, MAP_SHARED | MAP_POPULATE, Fd, Offset);
    if (p == MAP_FAILED) RaiseLastOSError(errno);
    Data = static_cast<const std::uint8_t*>(p);
    ::madvise(p, Size, MADV_SEQUENTIAL);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() { ::munmap(const_cast<std::uint8_t*>(Data), Size); }
  const std::uint8_t* Data = nullptr;

 private:
  std::size_t Size;
};

// The store grows to the sum of the range lengths, at most FileLength: reserve
// that address space once (only touched pages become memory) so it never moves.
void ReserveStore(std::vector<std::uint8_t>& Store, Pos FileLength) {
  Store.clear();
  try {
    Store.reserve(static_cast<std::size_t>(FileLength));
  } catch (const std::bad_alloc&) {
    return;  // grows as needed instead
  }
  // Large pages make filling a big store several times cheaper.
  const auto base = reinterpret_cast<std::uintptr_t>(Store.data());
  const std::uintptr_t huge = std::uintptr_t{2} << 20;
  const std::uintptr_t first = (base + huge - 1) & ~(huge - 1);
  const std::uintptr_t end = (base + Store.capacity()) & ~(huge - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

void SetScanWindow(Pos Bytes) {
  const Pos page = ::sysconf(_SC_PAGESIZE);
  gWindow = Bytes <= 0 ? kDefaultWindow : (Bytes + page - 1) / page * page;
}

void ScanMappedFiles(ComparisonState& S) {
  const Pos n = S.FileLength;
  S.Buffer2.clear();
  S.Buffer2.shrink_to_fit();
  ReserveStore(S.Buffer1, n);
  DifferenceWalker walker(n, S.ChanceMatchLimit, S.Buffer1);
  if (S.OnLoadProgress) S.OnLoadProgress(0, n);
  for (Pos from = 0; from < n; from += gWindow) {
    const Pos to = std::min(n, from + gWindow);
    const Pos mapBegin = std::max<Pos>(0, from - kMargin);
    const Pos mapEnd = std::min(n, to + kMargin);
    Mapping m1(S.File1.Handle(), mapBegin, mapEnd - mapBegin);
    Mapping m2(S.File2.Handle(), mapBegin, mapEnd - mapBegin);
    if (!WalkGuarded(walker, m1.Data, m2.Data, mapBegin, from, to))
      throw EInOutError(kReadBeyondEndOfFile);
    if (S.OnLoadProgress) S.OnLoadProgress(to, n);
  }
  // The last page of a file cut short within it reads as zeros, without a fault.
  if (n > 0 && (S.File1.Size() < n || S.File2.Size() < n)) throw EInOutError(kReadBeyondEndOfFile);
  walker.Finish();
  walker.Ranges().MoveInto(S.Ranges);
}

}  // namespace mirvanta
