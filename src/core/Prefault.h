#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace mirvanta {

// Makes the pages ahead of a growing buffer's end resident on a thread of its own,
// so that the walk writes into memory the system has already handed out (and
// zeroed) instead of stopping at each fresh page. The buffer's address space is
// reserved whole beforehand and never moves. Stays at most MaxAhead bytes ahead;
// the pages left unused past the end are given back when the scan is over.
class Prefault {
 public:
  Prefault(void* Data, std::size_t Capacity, std::size_t MaxAhead);
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;
  ~Prefault() { Stop(); }

  // The buffer has grown to Size bytes (called after each window).
  void Grown(std::size_t Size);
  // Joins the thread and gives back the pages past Size it made resident.
  void Finish(std::size_t Size);

 private:
  std::uintptr_t UpToPage(std::uintptr_t A) const { return (A + Page - 1) / Page * Page; }
  std::uintptr_t DownToPage(std::uintptr_t A) const { return A / Page * Page; }
  void Stop();
  void Run();

  const std::uintptr_t Page, Base, End, MaxAhead;
  std::mutex M;
  std::condition_variable More;
  std::uintptr_t Done, Wanted = 0;  // page addresses: resident up to Done
  bool Stopping = false;
  std::thread Thread;
};

}  // namespace mirvanta
