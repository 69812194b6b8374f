// The window ended by SIGTERM or SIGHUP (a logout): it exits at once, asks nothing, and
// keeps the loaded pair's undo journal for the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CliTestSupport.h"
#include "core/core.h"
#include "support/FakePrompts.h"

namespace mirvanta::test {
namespace {

struct SignalCase {
  const char* Name;
  int Signal;
};

class WindowSignals : public testing::TestWithParam<SignalCase> {};

std::vector<std::filesystem::path> JournalsIn(const std::filesystem::path& Folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(Folder, ignored))
    if (e.path().extension() == ".journal") found.push_back(e.path());
  return found;
}

// The window started on a pair of files in Dir, its journals under Dir/state; with
// IgnoreHangup as under nohup. Returns once the pair's journal is there.
pid_t StartWindow(const TempDir& Dir, const Bytes& F1, const Bytes& F2, bool IgnoreHangup) {
  WriteBytes(Dir.Path + "/1.bin", F1);
  WriteBytes(Dir.Path + "/2.bin", F2);
  const std::filesystem::path state = Dir.Path + "/state";
  // Made here, as the program's first start would, so that it can be watched.
  std::filesystem::create_directories(state / "mirvanta");
  std::filesystem::permissions(state, std::filesystem::perms::owner_all);
  std::filesystem::permissions(state / "mirvanta", std::filesystem::perms::owner_all);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (IgnoreHangup) ::signal(SIGHUP, SIG_IGN);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    ::execl(MIRVANTA_BINARY, MIRVANTA_BINARY, (Dir.Path + "/1.bin").c_str(),
            (Dir.Path + "/2.bin").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  WaitUntil([&] { return !JournalsIn(state / "mirvanta").empty(); }, std::chrono::seconds(30),
            {(state / "mirvanta").string()});
  return pid;
}

// Waits up to ten seconds for Pid to end; false (and it is killed) when it did not.
bool EndsWithin(pid_t Pid, int& Status) {
  if (WaitUntil([&] { return ::waitpid(Pid, &Status, WNOHANG) != 0; }, std::chrono::seconds(10), {}, Pid))
    return true;
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, &Status, 0);
  return false;
}

TEST_P(WindowSignals, EndPromptlyAndKeepTheJournal) {
  TempDir dir;
  Bytes f1(100000, 7), f2 = f1;
  f2[10] = f2[50000] = 9;
  const pid_t pid = StartWindow(dir, f1, f2, false);
  const std::filesystem::path journals = dir.Path + "/state/mirvanta";
  ASSERT_EQ(JournalsIn(journals).size(), 1u) << "the pair was not loaded";
  // End the program as a logout would. The handlers are in place before the journal is
  // made, and a signal during the load is taken once the load is over (the load does not
  // look at it), so there is nothing to wait for.
  ::kill(pid, GetParam().Signal);
  int status = 0;
  if (!EndsWithin(pid, status)) FAIL() << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().Signal);
  EXPECT_EQ(JournalsIn(journals).size(), 1u);
  EXPECT_EQ(ReadBytes(dir.Path + "/1.bin"), f1);
}

// Started under nohup, the window outlives a hangup and still ends on SIGTERM.
TEST(WindowSignalsIgnored, AHangupIgnoredAtStartStaysIgnored) {
  TempDir dir;
  Bytes f1(1000, 7), f2 = f1;
  f2[10] = 9;
  const pid_t pid = StartWindow(dir, f1, f2, true);
  // An ignored signal is dropped as it is sent; one caught or fatal would be pending
  // when SIGTERM comes and be taken first (the lower number), ending it as a hangup.
  ::kill(pid, SIGHUP);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended by an ignored hangup";
  ::kill(pid, SIGTERM);
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM);
}

// True while another process holds the journal's lock (the start does while it asks).
// Looked up in /proc/locks rather than by trying the lock, so that looking opens nothing
// the wait below would wake on.
bool LockedElsewhere(const std::string& Journal) {
  struct stat st {};
  if (::stat(Journal.c_str(), &st) != 0) return false;
  char id[64];
  std::snprintf(id, sizeof id, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (line.find("FLOCK") != std::string::npos && line.find(id) != std::string::npos) return true;
  return false;
}

// A journal left by a session killed with every range of a 1000-byte pair applied, in
// Dir/state; its path.
std::string AbandonedJournalIn(const TempDir& Dir, const Bytes& F1, const Bytes& F2) {
  WriteBytes(Dir.Path + "/1.bin", F1);
  WriteBytes(Dir.Path + "/2.bin", F2);
  const char* before = std::getenv("XDG_STATE_HOME");
  const std::string keep = before ? before : "";
  ::setenv("XDG_STATE_HOME", (Dir.Path + "/state").c_str(), 1);
  std::string journal;
  {
    ComparisonState s;
    FakePrompts ui(FakePrompts::Otherwise::Agree);
    EXPECT_TRUE(ScanDifferences(s, ui, Dir.Path + "/1.bin", Dir.Path + "/2.bin", 0));
    ToggleAllRanges(s);
    journal = s.Journal.Path();
    s.Journal.Abandon();  // killed
    s.File1.CloseQuietly();
    s.File2.CloseQuietly();
  }
  if (!keep.empty()) ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
  return journal;
}

// The window started without arguments, its journals in Dir/state; returns once the
// start offers Journal back (false when it never did).
bool StartOffering(const TempDir& Dir, const std::string& Journal, pid_t& Pid) {
  Pid = ::fork();
  if (Pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_STATE_HOME", (Dir.Path + "/state").c_str(), 1);
    ::execl(MIRVANTA_BINARY, MIRVANTA_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The start locks the journal, then reads it: each read wakes the wait.
  return WaitUntil([&] { return LockedElsewhere(Journal); }, std::chrono::seconds(30), {Journal});
}

// A journal left by a killed session is offered back when the program starts, before
// anything else: the start holds the journal while it asks.
TEST(WindowStart, OffersTheRecoveryOfAnAbandonedJournal) {
  TempDir dir;
  Bytes f1(1000, 7), f2 = f1;
  f2[10] = 9;
  const std::string journal = AbandonedJournalIn(dir, f1, f2);
  pid_t pid = 0;
  const bool offered = StartOffering(dir, journal, pid);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(offered) << "the start did not offer the journal";
  // Nothing was answered: the file and its journal stay for the next start.
  EXPECT_TRUE(std::filesystem::exists(journal));
  EXPECT_EQ(ReadBytes(dir.Path + "/1.bin"), f2);
}

// SIGTERM while the start's recovery box is open ends the program, the journal kept,
// instead of closing the box and showing the window.
TEST(WindowStart, SigtermWhileTheRecoveryAsksEndsTheProgram) {
  TempDir dir;
  Bytes f1(1000, 7), f2 = f1;
  f2[10] = 9;
  const std::string journal = AbandonedJournalIn(dir, f1, f2);
  pid_t pid = 0;
  ASSERT_TRUE(StartOffering(dir, journal, pid)) << "the start did not offer the journal";
  ::kill(pid, SIGTERM);
  int status = 0;
  if (!EndsWithin(pid, status)) FAIL() << "the window stayed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_TRUE(std::filesystem::exists(journal));
  EXPECT_EQ(ReadBytes(dir.Path + "/1.bin"), f2);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowSignals,
                         testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hangup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mirvanta::test
