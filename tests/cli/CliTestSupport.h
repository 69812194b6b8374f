#pragma once
#include <sys/types.h>
// The real program run as a user runs it from a shell, without a display, on real
// files in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace mirvanta::test {

using Bytes = std::vector<std::uint8_t>;

struct RunResult {
  int Exit = -1;  // the exit status, or -1 when the program did not exit normally
  int Signal = 0;  // the signal that ended it, if one did
  std::uint64_t PeakBytes = 0;  // its peak resident memory (RunMirvantaMeasured only)
  std::string Out, Err;
};

// Runs the built mirvanta with Arguments in Folder, with no DISPLAY, WAYLAND_DISPLAY
// or QT_QPA_PLATFORM in its environment, and collects both output streams; with
// Stdout >= 0 its standard output is that descriptor instead (Out stays empty), with
// kClosedStdout it has none.
inline constexpr int kClosedStdout = -2;
RunResult RunMirvanta(const std::vector<std::string>& Arguments, const std::string& Folder,
                      int Stdout = -1);
// The same, with its peak resident memory measured, its own alone.
RunResult RunMirvantaMeasured(const std::vector<std::string>& Arguments, const std::string& Folder);

void WriteBytes(const std::string& Path, const Bytes& Data);
Bytes ReadBytes(const std::string& Path);
bool Exists(const std::string& Path);  // anything at the name, links not followed

// A file's bytes and modification time, to check that it was left alone.
struct Snapshot {
  Bytes Data;
  std::int64_t MtimeNs = 0;
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const std::string& Path);

// Waits until Condition holds, looking again whenever something happens to one of
// Watched (files or folders, through inotify) or the process Pid ends (-1: none); false
// when it still does not hold after Timeout.
bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout,
               const std::vector<std::string>& Watched, pid_t Pid = -1);

}  // namespace mirvanta::test
