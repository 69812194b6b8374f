// The headless commands' progress: one line rewritten on a terminal, nothing elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "cli/CliTestSupport.h"
#include "cli/CliTexts.h"
#include "cli/ProgressLine.h"
#include "core/StreamScan.h"

namespace mirvanta::test {
namespace {

// Scans a small differing pair with the progress line on Fd.
void ScanWithProgress(const TempDir& Dir, int Fd) {
  // The whole common part differs and file 1 is 2000 bytes longer, so the scan yields exactly one
  // range.
  WriteBytes(Dir / "1.bin", Bytes(5000, 1));
  WriteBytes(Dir / "2.bin", Bytes(3000, 2));
  ComparisonState S;
  ASSERT_TRUE(S.File1.OpenReadOnly(Dir / "1.bin"));
  ASSERT_TRUE(S.File2.OpenReadOnly(Dir / "2.bin"));
  // Only the files are opened here, so the lengths the scan uses are set by hand: 5000 and 5000 −
  // 3000 = 2000.
  S.FileLength = 5000;
  S.SizeDelta = 2000;
  // The progress line must exist for the whole scan, so it is built before ScanFiles and outlives
  // it.
  const ProgressLine line(S, Fd);
  ScanFiles(S);
  EXPECT_EQ(S.Ranges.size(), 1u);
}

// poll with a zero timeout reads only what is already waiting and never blocks, even while the
// write end stays open.
std::string ReadAvailable(int Fd) {
  std::string out;
  char buffer[4096];
  pollfd p{Fd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(Fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(ProgressLine, OnATerminalOneLineRewrittenThenErased) {
  // A pseudo-terminal pair makes Fd a real terminal. O_NOCTTY keeps it from becoming this
  // process's controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  TempDir dir;
  ScanWithProgress(dir, terminal);
  const std::string line = std::string("\r") + texts::kReadingProgress;
  // The line starts at 0 % and is rewritten in place by "\r" to 100 %. Then "\r\033[K" returns to
  // the line start and clears it.
  EXPECT_EQ(ReadAvailable(master), line + "0 %" + line + "100 %" + "\r\033[K");
  ::close(terminal);
  ::close(master);
}

TEST(ProgressLine, NothingWhenNotATerminal) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  TempDir dir;
  // A pipe is not a terminal, so the same scan must write nothing at all to it.
  ScanWithProgress(dir, pipeEnds[1]);
  EXPECT_EQ(ReadAvailable(pipeEnds[0]), "");
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

}  // namespace
}  // namespace mirvanta::test
