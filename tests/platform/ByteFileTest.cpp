// ByteFile on real files: what it opens, exact reads and writes, the end of file,
// and the fault hook the core's tests inject failures through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ByteFile.h"
#include "platform/EInOutError.h"
#include "support/TempDir.h"

namespace mirvanta {
namespace {

class ByteFileTest : public testing::Test {
 protected:
  void SetUp() override { Write("f.bin", "0123456789"); }
  void TearDown() override { ByteFile::SetFaultHook(nullptr); }

  std::string PathOf(const std::string& Name) const { return Dir / Name; }
  void Write(const std::string& Name, const std::string& Text) const {
    std::ofstream(PathOf(Name), std::ios::binary) << Text;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream f(PathOf(Name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  template <typename F>
  static int RaisedCode(F&& Fn) {
    try {
      Fn();
    } catch (const EInOutError& e) {
      return e.ErrorCode;
    }
    return -1;
  }

  test::TempDir Dir;
};

TEST_F(ByteFileTest, OpensOnlyExistingRegularFiles) {
  ::alarm(30);  // a FIFO that blocks the open ends the test instead of hanging it
  std::filesystem::create_directory(PathOf("folder"));
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0666), 0);
  ByteFile f;
  EXPECT_FALSE(f.Open(PathOf("missing")));
  EXPECT_EQ(f.LastOpenErrno(), ENOENT);
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing"))) << "nothing is created";
  for (const std::string& path : {PathOf("folder"), PathOf("fifo"), std::string("/dev/null")}) {
    EXPECT_FALSE(f.Open(path)) << path;
    EXPECT_FALSE(f.IsOpen());
  }
  ::alarm(0);
  EXPECT_TRUE(f.Open(PathOf("f.bin")));
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Position(), 0);
  ByteFile again;
  EXPECT_TRUE(again.Open(PathOf("f.bin"))) << "the same file opens twice";
}

// A name with a NUL byte inside names no file; the system would read it only up to
// the NUL and open another file than the one named.
TEST_F(ByteFileTest, NameWithNulByteOpensNothing) {
  ByteFile f;
  EXPECT_FALSE(f.Open(PathOf("f.bin") + std::string("\0.bak", 5)));
  EXPECT_FALSE(f.IsOpen());
}

// A file that is not a regular one is refused without being opened: opening a FIFO
// (or a device) is itself an action, here it would release a program waiting to read.
// The FIFO's reader tells: once a writer has come and gone, it polls as hung up.
TEST_F(ByteFileTest, NonRegularFileIsNotOpenedAtAll) {
  ::alarm(30);  // a blocking open of the FIFO would hang here
  const std::string fifo = PathOf("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto hungUp = [reader] {
    pollfd p{reader, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
  };
  ByteFile f;
  EXPECT_FALSE(f.Open(fifo));
  EXPECT_FALSE(f.OpenReadOnly(fifo));
  EXPECT_FALSE(hungUp()) << "the FIFO was opened";
  // The reader does see a writer that comes and goes.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ::close(writer);
  EXPECT_TRUE(hungUp());
  ::close(reader);
  ::alarm(0);
}

// Reads at a position leave the file's position alone (the scan's reader threads
// share one open file); the hook sees the position being read.
TEST_F(ByteFileTest, ReadsAtAPosition) {
  ByteFile f;
  ASSERT_TRUE(f.OpenReadOnly(PathOf("f.bin")));
  f.Seek(3);
  char buf[4] = {};
  Pos hooked = -2;
  ByteFile::SetFaultHook([&](ByteFile::Op, const ByteFile&) {
    hooked = ByteFile::HookedReadPosition();
    return 0;
  });
  f.ReadExactAt(buf, 4, 5);
  ByteFile::SetFaultHook(nullptr);
  EXPECT_EQ(std::string(buf, 4), "5678");
  EXPECT_EQ(hooked, 5);
  EXPECT_EQ(f.Position(), 3);
  EXPECT_EQ(RaisedCode([&] { f.ReadExactAt(buf, 4, 8); }), kReadBeyondEndOfFile);
  EXPECT_EQ(RaisedCode([&] { f.ReadExactAt(buf, 1, -1); }), ErrnoToInOutCode(EINVAL));
  EXPECT_EQ(ByteFile::HookedReadPosition(), -1);
}

TEST_F(ByteFileTest, ExactReadsWritesAndTheEndOfFile) {
  ByteFile f;
  ASSERT_TRUE(f.Open(PathOf("f.bin")));
  EXPECT_EQ(f.Size(), 10);
  char buf[4] = {};
  f.Seek(6);
  f.ReadExact(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(f.Position(), 10);
  f.Seek(2);
  f.WriteExact("ab", 2);
  EXPECT_EQ(f.Position(), 4);
  EXPECT_EQ(Read("f.bin"), "01ab456789");

  f.Seek(8);
  EXPECT_EQ(RaisedCode([&] { f.ReadExact(buf, 4); }), kReadBeyondEndOfFile) << "a short read fails";
  EXPECT_EQ(RaisedCode([&] { f.Seek(-1); }), ErrnoToInOutCode(EINVAL));

  f.Seek(14);
  f.Truncate();
  EXPECT_EQ(Read("f.bin"), std::string("01ab456789") + std::string(4, '\0'));
  f.Seek(3);
  f.Truncate();
  EXPECT_EQ(Read("f.bin"), "01a");
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_NE(RaisedCode([&] { f.Size(); }), -1) << "a closed file refuses work";
}

TEST_F(ByteFileTest, FaultHookFailsOrShortensTheOperation) {
  ByteFile f;
  ASSERT_TRUE(f.Open(PathOf("f.bin")));
  const ByteFile* seen = nullptr;
  ByteFile::SetFaultHook([&](ByteFile::Op op, const ByteFile& file) {
    seen = &file;
    return op == ByteFile::Op::Write ? ENOSPC : 0;
  });
  f.Seek(0);
  EXPECT_EQ(RaisedCode([&] { f.WriteExact("zzzz", 4); }), kDiskFull);
  EXPECT_EQ(seen, &f);
  EXPECT_EQ(Read("f.bin"), "0123456789") << "a refused write writes nothing";

  ByteFile::SetFaultHook([](ByteFile::Op op, const ByteFile&) { return op == ByteFile::Op::Write ? -1 : 0; });
  f.Seek(0);
  EXPECT_EQ(RaisedCode([&] { f.WriteExact("zzzz", 4); }), kDiskFull);
  EXPECT_EQ(Read("f.bin"), "zz23456789") << "a short write writes part of the bytes";

  ByteFile::SetFaultHook([](ByteFile::Op op, const ByteFile&) { return op == ByteFile::Op::Read ? -1 : 0; });
  char buf[4];
  f.Seek(0);
  EXPECT_EQ(RaisedCode([&] { f.ReadExact(buf, 4); }), kReadBeyondEndOfFile);

  ByteFile::SetFaultHook([](ByteFile::Op op, const ByteFile&) { return op == ByteFile::Op::Truncate ? EIO : 0; });
  f.Seek(2);
  EXPECT_EQ(RaisedCode([&] { f.Truncate(); }), ErrnoToInOutCode(EIO));
  EXPECT_EQ(f.Size(), 10);

  ByteFile::SetFaultHook(nullptr);
  f.Seek(0);
  f.WriteExact("ab", 2);
  EXPECT_EQ(Read("f.bin"), "ab23456789");
}

}  // namespace
}  // namespace mirvanta
