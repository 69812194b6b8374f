// Where a report may go: real FIFOs, devices, folders, sockets, links and the pair's own
// files, and writes that fail part-way.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/EInOutError.h"
#include "ReportTestSupport.h"

namespace mirvanta {
namespace {

using test::FakePrompts;
using test::ReadFile;
using test::ReportRange;
using test::TempDir;
using test::WriteFile;

// A loaded pair of real files, both open as the window holds them.
struct LoadedPair {
  explicit LoadedPair(const TempDir& Dir) {
    WriteFile(Dir / "one.bin", "file one");
    WriteFile(Dir / "two.bin", "file two");
    S.FileName1 = Dir / "one.bin";
    S.FileName2 = Dir / "two.bin";
    EXPECT_TRUE(S.File1.Open(S.FileName1));
    EXPECT_TRUE(S.File2.Open(S.FileName2));
    S.FileLength = 8;
    S.Ranges = {ReportRange(5, 3)};
    S.LastRange = 0;
  }
  ComparisonState S;
};

// An open() on a FIFO without a reader would block for good: the alarm turns such a
// hang into a failed test run instead of a stuck one.
struct HangGuard {
  HangGuard() {
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(60);
  }
  ~HangGuard() { ::alarm(0); }
};

void MakeSocket(const std::string& Path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(Path.size(), sizeof address.sun_path);
  Path.copy(address.sun_path, Path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

std::vector<std::string> FolderEntries(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeReport, RefusedTargetsGetAMessageAndStayAsTheyWere) {
  HangGuard guard;
  TempDir dir;
  LoadedPair pair(dir);
  // Names with an extension: the command adds ".txt" to a name without one.
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0666), 0);
  std::filesystem::create_directory(dir / "folder.txt");
  MakeSocket(dir / "sock.txt");
  std::filesystem::create_symlink("/dev/null", dir / "null.txt");
  std::filesystem::create_hard_link(dir / "two.bin", dir / "hard link to two.bin");
  std::filesystem::create_symlink(dir / "one.bin", dir / "link to one.bin");
  std::filesystem::create_symlink(dir / "fifo.txt", dir / "link to fifo.txt");

  const auto notAFile = [](const std::string& Name) {
    return "Файл '" + Name +
           "' не является обычным файлом (это папка, устройство или канал). Отчёт можно "
           "записать только в обычный файл";
  };
  const auto pairFile = [](const std::string& Name) {
    return "Файл '" + Name +
           "' является одним из сравниваемых файлов. Отчёт не может быть записан на его место";
  };
  const struct {
    std::string Name, Message;
  } cases[] = {
      {dir / "fifo.txt", notAFile(dir / "fifo.txt")},
      {dir / "null.txt", notAFile(dir / "null.txt")},
      {dir / "folder.txt", notAFile(dir / "folder.txt")},
      {dir / "sock.txt", notAFile(dir / "sock.txt")},
      {dir / "link to fifo.txt", notAFile(dir / "link to fifo.txt")},
      {dir / "one.bin", pairFile(dir / "one.bin")},
      {dir / "two.bin", pairFile(dir / "two.bin")},
      {dir / "hard link to two.bin", pairFile(dir / "hard link to two.bin")},
      {dir / "link to one.bin", pairFile(dir / "link to one.bin")},
  };
  const std::vector<std::string> before = FolderEntries(dir.Path);
  for (const auto& c : cases) {
    FakePrompts prompts;
    EXPECT_FALSE(SaveTextReport(pair.S, prompts, c.Name)) << c.Name;
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{c.Message}) << c.Name;
    EXPECT_TRUE(prompts.Questions().empty()) << c.Name;
    EXPECT_THROW(WriteTextReport(pair.S, c.Name), EReplaceRefused) << c.Name;
  }
  EXPECT_THROW(WriteTextReport(pair.S, "/dev/full"), EReplaceRefused);
  EXPECT_EQ(FolderEntries(dir.Path), before);
  EXPECT_EQ(ReadFile(dir / "one.bin"), "file one");
  EXPECT_EQ(ReadFile(dir / "two.bin"), "file two");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link to one.bin"));
}

TEST(SafeReport, ALinkAtTheNameIsReplacedNotFollowed) {
  TempDir dir;
  LoadedPair pair(dir);
  WriteFile(dir / "elsewhere.txt", "someone else's file");
  std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "live.txt");
  std::filesystem::create_symlink(dir / "nowhere/target.txt", dir / "dangling.txt");
  const std::string report = TextReportBytes(pair.S);

  for (const std::string& name : {dir / "live.txt", dir / "dangling.txt"}) {
    FakePrompts prompts;
    prompts.Answers = {mrOk};
    EXPECT_TRUE(SaveTextReport(pair.S, prompts, name)) << name;
    // Something has the name and it goes: that is a replacement to ask about.
    EXPECT_EQ(prompts.Questions(), std::vector<std::string>{kReplaceQuestion}) << name;
    EXPECT_FALSE(std::filesystem::is_symlink(name)) << name;
    EXPECT_EQ(ReadFile(name), report) << name;
  }
  EXPECT_EQ(ReadFile(dir / "elsewhere.txt"), "someone else's file");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST(SafeReport, AReplacedFileKeepsItsPermissionsANewOneGetsTheUsual) {
  TempDir dir;
  LoadedPair pair(dir);
  WriteFile(dir / "old.txt", "old");
  ::chmod((dir / "old.txt").c_str(), 0640);
  WriteTextReport(pair.S, dir / "old.txt");
  WriteTextReport(pair.S, dir / "new.txt");
  struct stat old {}, fresh {};
  ASSERT_EQ(::stat((dir / "old.txt").c_str(), &old), 0);
  ASSERT_EQ(::stat((dir / "new.txt").c_str(), &fresh), 0);
  EXPECT_EQ(old.st_mode & 07777, 0640u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fresh.st_mode & 07777, 0666u & ~mask);
}

// Each step failing in turn: the old report stays whole, no temporary file is left,
// and the failure reaches the error box with the system's code.
TEST(SafeReport, AFailureAtAnyStepLeavesTheOldReportWhole) {
  TempDir dir;
  LoadedPair pair(dir);
  // Far more than one write's worth of lines, so that a write fails part-way.
  for (Pos i = 0; i < 60000; ++i) pair.S.Ranges.push_back(ReportRange(100 + 2 * i, 1));
  pair.S.LastRange = static_cast<Pos>(pair.S.Ranges.size()) - 1;
  const std::string old = "the report of yesterday\r\n";
  WriteFile(dir / "r.txt", old);

  const struct {
    ReplaceStep Step;
    int Call;  // the how-many-th call of that step fails
    int Errno, Code;
  } cases[] = {
      {ReplaceStep::Create, 1, ENOSPC, kDiskFull},
      {ReplaceStep::Write, 1, ENOSPC, kDiskFull},
      {ReplaceStep::Write, 2, EIO, EIO},
      {ReplaceStep::Sync, 1, EIO, EIO},
      {ReplaceStep::Rename, 1, EXDEV, EXDEV},
  };
  for (const auto& c : cases) {
    int calls = 0;
    SetReplaceFaultHook([&](ReplaceStep S) { return S == c.Step && ++calls == c.Call ? c.Errno : 0; });
    try {
      WriteTextReport(pair.S, dir / "r.txt");
      ADD_FAILURE() << "no error at step " << static_cast<int>(c.Step);
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.Code);
    }
    SetReplaceFaultHook(nullptr);
    EXPECT_EQ(calls, c.Call);
    EXPECT_EQ(ReadFile(dir / "r.txt"), old);
    EXPECT_EQ(FolderEntries(dir.Path), (std::vector<std::string>{"one.bin", "r.txt", "two.bin"}));
  }
  WriteTextReport(pair.S, dir / "r.txt");
  EXPECT_EQ(ReadFile(dir / "r.txt"), TextReportBytes(pair.S));
}

}  // namespace
}  // namespace mirvanta
