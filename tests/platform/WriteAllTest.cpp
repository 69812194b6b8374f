// The one write loop: every byte through short writes, and an error, never a hang or
// a silent loss, when the other end cannot take them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/EInOutError.h"
#include "platform/WriteAll.h"

namespace mirvanta {
namespace {

// Far more than a pipe holds, taken as the reader drains it.
TEST(WriteAll, EveryByteArrivesInOrderThroughAPipe) {
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  std::vector<std::uint8_t> Sent(3 << 20), Got;
  for (std::size_t i = 0; i < Sent.size(); ++i) Sent[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  std::thread Reader([&] {
    std::uint8_t Block[10000];
    for (ssize_t N; (N = ::read(Ends[0], Block, sizeof Block)) > 0;) Got.insert(Got.end(), Block, Block + N);
  });
  EXPECT_NO_THROW(WriteAll(Ends[1], Sent.data(), Sent.size()));
  ::close(Ends[1]);
  Reader.join();
  ::close(Ends[0]);
  EXPECT_TRUE(Got == Sent);
}

// SIGPIPE ignored while it lives, as the headless commands ignore it.
struct NoSigpipe {
  struct sigaction Old {};
  NoSigpipe() {
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &Ignore, &Old);
  }
  ~NoSigpipe() { ::sigaction(SIGPIPE, &Old, nullptr); }
};

TEST(WriteAll, FailuresAreErrorsWithTheSystemsReason) {
  const NoSigpipe Quiet;
  std::vector<std::uint8_t> Data(100000, 0x5A);
  const auto CodeOf = [&](int Fd) {
    try {
      WriteAll(Fd, Data.data(), Data.size());
    } catch (const EInOutError& E) {
      return E.ErrorCode;
    }
    return 0;
  };
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  ::close(Ends[0]);  // nobody reads
  EXPECT_EQ(CodeOf(Ends[1]), ErrnoToInOutCode(EPIPE));
  ::close(Ends[1]);
  EXPECT_EQ(CodeOf(Ends[1]), ErrnoToInOutCode(EBADF));  // closed
  const int Full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(Full, 0);
  EXPECT_EQ(CodeOf(Full), ErrnoToInOutCode(ENOSPC));
  ::close(Full);
  // Nothing to write is no write at all, even to a closed handle.
  EXPECT_NO_THROW(WriteAll(Ends[1], Data.data(), 0));
}

}  // namespace
}  // namespace mirvanta
