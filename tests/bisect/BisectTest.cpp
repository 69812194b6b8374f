// mirvanta --bisect, the built program itself on real files, with test programs that
// are small shell scripts reading file 1's bytes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Journal.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes ReadAll(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& P) {
  const Bytes b = ReadAll(P);
  return std::string(b.begin(), b.end());
}

void WriteAll(const fs::path& P, const Bytes& B) {
  std::ofstream out(P, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The last line of mirvanta's standard error ends with the count of runs started.
long RunsReported(const std::string& Err) {
  const std::vector<std::string> lines = Lines(Err);
  if (lines.empty()) return -1;
  const std::string& last = lines.back();
  const std::size_t digits = last.find_last_not_of("0123456789");
  if (digits == std::string::npos || digits + 1 == last.size()) return -1;
  return std::stol(last.substr(digits + 1));
}

// A process is gone once it has no entry or is only a zombie waiting for its parent.
bool ProcessGone(pid_t Pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(Pid) + "/stat");
  if (stat.empty()) return true;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

struct Result {
  int Status = -1;  // the exit status, or 128 + the signal that ended it
  std::string Out, Err;
};

// ~1,000 ranges: file 1 of varied bytes, file 2 differing from it in 3-byte stretches
// 100 bytes apart (range i at 100 i + 10), far apart for the default tolerance.
struct Pair {
  static constexpr long kRanges = 1000;
  static long Start(long Index) { return 100 * Index + 10; }
  Bytes One, Two;
  explicit Pair(long Ranges = kRanges) {
    One.resize(static_cast<std::size_t>(100 * Ranges));
    for (std::size_t i = 0; i < One.size(); ++i) One[i] = static_cast<unsigned char>((i * 7 + 3) % 251);
    Two = One;
    for (long r = 0; r < Ranges; ++r)
      for (long k = 0; k < 3; ++k) Two[static_cast<std::size_t>(Start(r) + k)] ^= 0xFF;
  }
};

class BisectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    State = Dir / "state";
    fs::create_directory(State);
  }

  // A test program: counts its runs, then runs Body with $f holding the last argument
  // and byte N printing file 1's byte at N in decimal.
  std::string Script(const std::string& Name, const std::string& Body) {
    const fs::path p = Dir / Name;
    std::ofstream(p) << "#!/bin/sh\n"
                        "for f; do :; done\n"
                        "echo run >> '" << (Dir / "runs").string() << "'\n"
                        "n=$(wc -l < '" << (Dir / "runs").string() << "')\n"
                        "byte() { od -An -tu1 -j \"$1\" -N1 \"$f\" | tr -d ' \\n'; }\n"
                     << Body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }

  // "Effect present" exactly when every one of the ranges is applied.
  std::string NeedsAll(const Pair& P, const std::vector<long>& Ranges) {
    std::string test;
    for (long r : Ranges) {
      const long at = Pair::Start(r);
      test += "[ \"$(byte " + std::to_string(at) + ")\" = " +
              std::to_string(P.Two[static_cast<std::size_t>(at)]) + " ] && ";
    }
    return test + "exit 1\nexit 0";
  }

  long RunsSeen() { return static_cast<long>(Lines(ReadText(Dir / "runs")).size()); }

  // Runs the built program in Dir, without a display, its journals in State.
  Result Mirvanta(const std::vector<std::string>& Args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("XDG_STATE_HOME=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 ||
          v.rfind("WAYLAND_DISPLAY=", 0) == 0)
        continue;
      env.push_back(v);
    }
    env.push_back("XDG_STATE_HOME=" + State.string());
    std::vector<std::string> args = {MIRVANTA_BINARY};
    args.insert(args.end(), Args.begin(), Args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = (Dir / "stdout").string(), err = (Dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Result r;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return r;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.Out = ReadText(out);
    r.Err = ReadText(err);
    return r;
  }

  Result Bisect(const std::vector<std::string>& Before, const std::vector<std::string>& Program) {
    std::vector<std::string> args = {"--bisect"};
    args.insert(args.end(), Before.begin(), Before.end());
    args.insert(args.end(), {"a.bin", "b.bin", "--"});
    args.insert(args.end(), Program.begin(), Program.end());
    return Mirvanta(args);
  }

  void Write(const Pair& P) {
    WriteAll(Dir / "a.bin", P.One);
    WriteAll(Dir / "b.bin", P.Two);
  }

  // After every command: file 1 byte for byte and length as before, file 2 untouched,
  // no journal left.
  void ExpectPairAsBefore(const Bytes& One, const Bytes& Two) {
    EXPECT_TRUE(ReadAll(Dir / "a.bin") == One) << "file 1 changed";
    EXPECT_EQ(fs::file_size(Dir / "a.bin"), One.size());
    EXPECT_TRUE(ReadAll(Dir / "b.bin") == Two) << "file 2 changed";
    EXPECT_TRUE(!fs::exists(State / "mirvanta") || fs::is_empty(State / "mirvanta"))
        << "a journal was left";
  }

  static std::string RangeLine(long Index, long Start, long Length) {
    char line[64];
    std::snprintf(line, sizeof line, "%ld\t%lX\t%lX\n", Index + 1, Start, Length);
    return line;
  }

  const mirvanta::test::TempDir Temp;
  const fs::path Dir = Temp.Path;
  fs::path State;
};

TEST_F(BisectTest, FindsTheOneRangeAmongAThousandWithinTheBound) {
  const Pair p;
  Write(p);
  const long culprit = 700;
  // An argument with a space and bytes that are not UTF-8 reaches the program as they are.
  const std::string odd = "a b\xff\xfe";
  const std::string script =
      Script("t.sh", "printf '%s' \"$1\" > '" + (Dir / "arg1").string() + "'\n" +
                         "printf '%s' \"$#\" > '" + (Dir / "argc").string() + "'\n" +
                         "printf '%s' \"$f\" > '" + (Dir / "file").string() + "'\n" +
                         NeedsAll(p, {culprit}));
  const Result r = Bisect({}, {script, odd});

  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out, "701\t1117A\t3\n");  // 1-based as in the report, 70010 = 0x1117A
  const long bound = static_cast<long>(std::ceil(std::log2(double(Pair::kRanges)))) + 3;
  EXPECT_LE(RunsSeen(), bound);
  EXPECT_EQ(RunsReported(r.Err), RunsSeen());
  std::printf("runs for one range among %ld: %ld (bound %ld)\n", Pair::kRanges, RunsSeen(), bound);
  EXPECT_EQ(ReadText(Dir / "arg1"), odd);
  EXPECT_EQ(ReadText(Dir / "argc"), "2");
  EXPECT_EQ(ReadText(Dir / "file"), (Dir / "a.bin").string());  // the full path
  ExpectPairAsBefore(p.One, p.Two);
}

TEST_F(BisectTest, FindsASetOfThreeThatAreAllNeeded) {
  const Pair p;
  Write(p);
  const std::vector<long> culprits = {5, 333, 998};
  const Result r = Bisect({}, {Script("t.sh", NeedsAll(p, culprits))});

  EXPECT_EQ(r.Status, 1) << r.Err;
  std::string expected;
  for (long c : culprits) expected += RangeLine(c, Pair::Start(c), 3);
  EXPECT_EQ(r.Out, expected);
  const long bound = 3 * (static_cast<long>(std::ceil(std::log2(double(Pair::kRanges)))) + 1) + 2;
  EXPECT_LE(RunsSeen(), bound);
  EXPECT_EQ(RunsReported(r.Err), RunsSeen());
  std::printf("runs for a set of three among %ld: %ld (bound %ld)\n", Pair::kRanges, RunsSeen(),
              bound);
  // Before the count of runs: the command that writes the patch without the set.
  const std::vector<std::string> err = Lines(r.Err);
  ASSERT_GE(err.size(), 2u);
  EXPECT_EQ(err[err.size() - 2],
            "Патч всех участков, кроме найденных (OUT — имя патча .ips, .bps или .ups): mirvanta "
            "--patch OUT --exclude 6,334,999 " + (Dir / "a.bin").string() + " " + (Dir / "b.bin").string());
  ExpectPairAsBefore(p.One, p.Two);
}

TEST_F(BisectTest, KeptRangesStayAppliedAndOnlyTheListedAreSearched) {
  const Pair p(220);
  Write(p);
  // Range 58 brings the effect only with range 214; a run that sees 214 restored, or a
  // range outside 50-70 applied, leaves a mark.
  const auto Applied = [&](long r) {
    return "[ \"$(byte " + std::to_string(Pair::Start(r)) + ")\" = " +
           std::to_string(p.Two[static_cast<std::size_t>(Pair::Start(r))]) + " ]";
  };
  const std::string marks = (Dir / "marks").string();
  const std::string body = Applied(213) + " || echo kept-restored >> '" + marks + "'\n" +
                           Applied(48) + " && echo outside >> '" + marks + "'\n" + Applied(70) +
                           " && echo outside >> '" + marks + "'\n" + NeedsAll(p, {57, 213});
  const Result r = Bisect({"--keep", "214", "--ranges", "50-70"}, {Script("t.sh", body)});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out, RangeLine(57, Pair::Start(57), 3));
  EXPECT_LE(RunsSeen(), static_cast<long>(std::ceil(std::log2(21.0))) + 3);
  EXPECT_EQ(RunsReported(r.Err), RunsSeen());
  EXPECT_FALSE(fs::exists(marks)) << ReadText(marks);
  ExpectPairAsBefore(p.One, p.Two);

  // Without --ranges every range not kept is a candidate.
  fs::remove(Dir / "runs");
  const Result all = Bisect({"--keep", "214"}, {Script("t.sh", NeedsAll(p, {57, 213}))});
  EXPECT_EQ(all.Status, 1) << all.Err;
  EXPECT_EQ(all.Out, RangeLine(57, Pair::Start(57), 3));
  ExpectPairAsBefore(p.One, p.Two);
}

TEST_F(BisectTest, ListsThatDoNotFitTheRangesAreTrouble) {
  const Pair p(20);
  Write(p);
  const struct {
    std::vector<std::string> Options;
    std::string Message;
  } cases[] = {
      {{"--ranges", "3-21"}, "В списке --ranges указан участок 21, а всего участков 20"},
      {{"--keep", "25"}, "В списке --keep указан участок 25, а всего участков 20"},
      {{"--ranges", "1-5", "--keep", "5-7"},
       "Участок 5 указан и в --ranges, и в --keep: участок поиска не может оставаться применённым"},
      {{"--keep", "1-20"}, "Участков для поиска не осталось: все участки указаны в --keep"},
  };
  for (const auto& c : cases) {
    const Result r = Bisect(c.Options, {Script("t.sh", "exit 1")});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    ASSERT_FALSE(Lines(r.Err).empty());
    EXPECT_EQ(Lines(r.Err).front(), c.Message);
    EXPECT_EQ(RunsReported(r.Err), 0);
    ExpectPairAsBefore(p.One, p.Two);
  }
  EXPECT_FALSE(fs::exists(Dir / "runs"));
  // A failed check names the searched ranges, not the whole file.
  const Result r = Bisect({"--ranges", "1-5", "--keep", "9"}, {Script("t.sh", "exit 0")});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("' со всеми применёнными участками поиска (и участками --keep). Поиск невозможен"),
            std::string::npos)
      << r.Err;
  ExpectPairAsBefore(p.One, p.Two);
}

TEST_F(BisectTest, ASearchThatDoesNotEndStopsAtTheCapOfRuns) {
  const Pair p(64);
  Write(p);
  // The effect needs every range: a search of hundreds of runs.
  const std::string body = "cmp -s \"$f\" '" + (Dir / "b.bin").string() + "' && exit 1\nexit 0";
  const Result r = Bisect({"--max-runs", "20"}, {Script("t.sh", body)});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(RunsSeen(), 20);
  EXPECT_EQ(RunsReported(r.Err), 20);
  // The cap was reached, which is all the program knows: no guess at why.
  EXPECT_NE(r.Err.find("Поиск прерван: достигнут предел числа запусков (--max-runs): 20. Кандидатов "
                       "осталось: "),
            std::string::npos)
      << r.Err;
  EXPECT_EQ(r.Err.find("противоречат"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("возвращён в исходное состояние"), std::string::npos) << r.Err;
  ExpectPairAsBefore(p.One, p.Two);
}

TEST_F(BisectTest, SkippedSubsetsAreNeverTakenAsAnswers) {
  const Pair p(64);
  Write(p);
  // "Cannot tell" whenever range 3 is applied without range 40: the search goes round.
  const std::string skip = "[ \"$(byte " + std::to_string(Pair::Start(3)) +
                           ")\" = " + std::to_string(p.Two[Pair::Start(3)]) + " ] && [ \"$(byte " +
                           std::to_string(Pair::Start(40)) + ")\" != " +
                           std::to_string(p.Two[Pair::Start(40)]) + " ] && exit 125\n";
  const Result r = Bisect({}, {Script("t.sh", skip + NeedsAll(p, {40}))});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out, RangeLine(40, Pair::Start(40), 3));
  EXPECT_EQ(RunsReported(r.Err), RunsSeen());
  ExpectPairAsBefore(p.One, p.Two);
}

// Every way the search can fail: exit 2, a message, nothing on standard output, the
// runs counted, and the pair as before.
TEST_F(BisectTest, TroubleLeavesThePairAsItWas) {
  struct Case {
    const char* Name;
    std::string Body;         // the script's body after its preamble
    std::vector<std::string> Options;
    const char* Message;      // a part of the message on standard error
    long Runs;                // runs started; -1: not checked
  };
  const Pair p(64);
  const std::string culprit = NeedsAll(p, {20});
  const std::vector<Case> cases = {
      {"effect with nothing applied", "exit 1", {}, "эффект есть и без изменений", 1},
      {"no effect with all applied", "exit 0", {}, "эффекта нет и при всех участках", 2},
      {"cannot decide", "[ $n -eq 1 ] && exit 0\nexit 125", {}, "определить не удалось", -1},
      {"abort by status 128 or more", "[ $n -eq 4 ] && exit 130\n" + culprit, {},
       "завершилась с кодом 130", 4},
      {"abort by a signal", "[ $n -eq 3 ] && kill -KILL $$\n" + culprit, {},
       "завершена сигналом 9", 3},
      {"timeout", "[ $n -eq 3 ] && { sleep 600 & echo $! > '" + (Dir / "pid").string() +
                      "'; wait; }\n" + culprit,
       {"--timeout", "1"}, "не завершилась за 1 с", 3},
      {"SIGTERM to mirvanta", "[ $n -eq 4 ] && { kill -TERM $PPID; sleep 600; }\n" + culprit,
       {}, "прерван сигналом завершения", 4},
      {"Ctrl+C to mirvanta", "[ $n -eq 3 ] && { kill -INT $PPID; sleep 600; }\n" + culprit,
       {}, "прерван сигналом завершения", 3},
      {"SIGQUIT to mirvanta", "[ $n -eq 3 ] && { kill -QUIT $PPID; sleep 600; }\n" + culprit,
       {}, "прерван сигналом завершения", 3},
      {"a program that cannot be started", "", {}, "Не удалось запустить программу", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write(p);
    fs::remove(Dir / "runs");
    fs::remove(Dir / "pid");
    const std::string program =
        c.Body.empty() ? (Dir / "missing.sh").string() : Script("t.sh", c.Body);
    const Result r = Bisect(c.Options, {program});
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    if (c.Runs >= 0) {
      EXPECT_EQ(RunsSeen(), c.Runs);
    }
    EXPECT_EQ(RunsReported(r.Err), RunsSeen());
    ExpectPairAsBefore(p.One, p.Two);
    // The whole group of a stopped program is gone, not only the script.
    if (fs::exists(Dir / "pid")) {
      EXPECT_TRUE(ProcessGone(std::stoi(ReadText(Dir / "pid"))));
    }
  }
}

// Every catchable signal that would end the program ends the search as SIGTERM does:
// the test program stopped, file 1 put back, no journal left.
TEST_F(BisectTest, EveryTerminatingSignalPutsFile1Back) {
  const Pair p(64);
  const std::string culprit = NeedsAll(p, {20});
  for (const int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
                           SIGPWR, SIGRTMIN + 3}) {
    SCOPED_TRACE(strsignal(signal));
    Write(p);
    fs::remove(Dir / "runs");
    const Result r = Bisect({}, {Script("t.sh", "[ $n -eq 3 ] && { kill -" + std::to_string(signal) +
                                                    " $PPID; sleep 600; }\n" + culprit)});
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_NE(r.Err.find("прерван сигналом завершения"), std::string::npos) << r.Err;
    EXPECT_EQ(RunsSeen(), 3);
    ExpectPairAsBefore(p.One, p.Two);
  }
}

// A second instance that keeps its journals in another folder (another XDG_STATE_HOME,
// a HOME under sudo) neither reads nor changes a file 1 that a search holds.
TEST_F(BisectTest, ASecondInstanceWithAnotherJournalFolderIsRefused) {
  const Pair p(64);
  Write(p);
  const std::string other = "XDG_STATE_HOME='" + (Dir / "other").string() + "' " + MIRVANTA_BINARY;
  const auto second = [&](const std::string& Name, const std::string& Args) {
    return other + " " + Args + " > /dev/null 2> '" + (Dir / (Name + ".err")).string() +
           "'; echo $? > '" + (Dir / (Name + ".status")).string() + "'\n";
  };
  const Result r = Bisect(
      {}, {Script("t.sh", "[ $n -eq 2 ] && {\n" + second("report", "--report - a.bin b.bin") +
                              second("patch", "--patch out.ips a.bin b.bin") +
                              second("bisect", "--bisect a.bin b.bin -- true") + "}\n" +
                              NeedsAll(p, {20}))});
  EXPECT_EQ(r.Status, 1) << r.Err;
  for (const char* name : {"report", "patch", "bisect"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadText(Dir / (std::string(name) + ".status")), "2\n");
    EXPECT_NE(ReadText(Dir / (std::string(name) + ".err")).find("уже загружен в другой работающей копии"),
              std::string::npos)
        << ReadText(Dir / (std::string(name) + ".err"));
  }
  EXPECT_FALSE(fs::exists(Dir / "out.ips"));
  EXPECT_TRUE(!fs::exists(Dir / "other/mirvanta") || fs::is_empty(Dir / "other/mirvanta"));
  ExpectPairAsBefore(p.One, p.Two);
}

// A test program that changes the pair stops the search with what it changed, and the
// put-back is claimed only when file 1 is back: its length and every range's bytes.
TEST_F(BisectTest, AChangeByTheTestProgramIsToldAndNeverHidden) {
  enum class Back { Whole, RangesOnly, Not };
  struct Case {
    const char* Name;
    std::string Change;   // run by the third run (a subset applied), before it answers
    std::string Message;  // a part of the message on standard error
    Back PutBack;         // what of file 1 can be and is put back
    long Between = -1;    // RangesOnly: the byte the program set to 1
    long Length = -1;     // file 1's length as the program left it, when it changed it
  };
  const Pair p(64);
  const std::string culprit = NeedsAll(p, {20});
  const auto poke = [](const std::string& File, long At) {
    return "printf '\\001' | dd of=\"" + File + "\" bs=1 seek=" + std::to_string(At) +
           " conv=notrunc 2>/dev/null";
  };
  const std::string two = (Dir / "b.bin").string();
  const std::vector<Case> cases = {
      {"file 1 cut", "truncate -s 3000 \"$f\"", "было 6400 байт, стало 3000", Back::Not, -1, 3000},
      {"file 1 grown", "printf 'tail' >> \"$f\"", "было 6400 байт, стало 6404", Back::Not, -1, 6404},
      {"a write past file 1's end", poke("$f", 7000), "было 6400 байт, стало 7001", Back::Not, -1, 7001},
      // Range 51 (at 5010) and range 1 hold neither their own bytes nor file 2's.
      {"a range's bytes", poke("$f", Pair::Start(50)), "байты участка 51 (начало 1392, длина 3)",
       Back::Whole},
      {"two ranges' bytes", poke("$f", Pair::Start(50)) + "; " + poke("$f", Pair::Start(0) + 2),
       "байты участка 1 (начало A, длина 3) и ещё участков: 1", Back::Whole},
      // Between the ranges: named by the offset, and left as the program made it.
      {"a byte between the ranges", poke("$f", 5),
       "байты вне участков: первый изменённый байт по смещению 5", Back::RangesOnly, 5},
      {"a byte between the ranges with the times put back",
       "t=$(stat -c %.9Y \"$f\"); " + poke("$f", 4000 + 50) + "; touch -d \"@$t\" \"$f\"",
       "первый изменённый байт по смещению FD2", Back::RangesOnly, 4050},
      {"file 1 replaced", "cp \"$f\" \"$f.new\" && mv \"$f.new\" \"$f\"",
       "заменила или удалила файл", Back::Not},
      {"file 2 changed", poke("b.bin", 7), "изменила файл '" + two + "'", Back::Whole},
      // In the culprit's bytes, its time put back: file 2's change, not file 1's range 21.
      {"file 2 changed with its time put back",
       "t=$(stat -c %.9Y b.bin); " + poke("b.bin", Pair::Start(20)) + "; touch -d \"@$t\" b.bin",
       "изменила файл '" + two + "'", Back::Whole},
      // A restore needs file 1 alone: file 2 replaced does not keep file 1 changed.
      {"file 2 replaced", "cp b.bin b.new && mv b.new b.bin", "изменила файл '" + two + "'",
       Back::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write(p);
    fs::remove(Dir / "runs");
    fs::remove_all(State / "mirvanta");
    const Bytes twoBefore = ReadAll(Dir / "b.bin");
    const Result r =
        Bisect({}, {Script("t.sh", "[ $n -eq 3 ] && { " + c.Change + "; }\n" + culprit)});
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(RunsSeen(), 3);
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("участка 21"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("выгрузите файлы"), std::string::npos) << "the window's advice: " << r.Err;
    const bool claimed = r.Err.find("возвращён в исходное состояние") != std::string::npos;
    EXPECT_EQ(claimed, c.PutBack == Back::Whole) << r.Err;
    if (c.PutBack == Back::Whole) {
      const Bytes now2 = ReadAll(Dir / "b.bin");
      ExpectPairAsBefore(p.One, now2);
    } else if (c.PutBack == Back::RangesOnly) {
      // Every range back and the journal gone; the program's byte is its own.
      EXPECT_NE(r.Err.find("возвращены в исходное состояние, но программа изменила"),
                std::string::npos) << r.Err;
      Bytes one = p.One;
      one[static_cast<std::size_t>(c.Between)] = 1;
      ExpectPairAsBefore(one, twoBefore);
    } else if (c.Length >= 0) {
      // Every range within the new length is back, and what is left is told: ranges
      // past a new end stay in a kept journal; appended bytes are not ours to cut.
      EXPECT_NE(r.Err.find("Не удалось вернуть файл"), std::string::npos) << r.Err;
      const Bytes now = ReadAll(Dir / "a.bin");
      ASSERT_EQ(static_cast<long>(now.size()), c.Length);
      const std::size_t within = std::min(now.size(), p.One.size());
      EXPECT_TRUE(std::equal(p.One.begin(), p.One.begin() + within, now.begin())) << "a range within is not back";
      const bool kept = fs::exists(State / "mirvanta") && !fs::is_empty(State / "mirvanta");
      EXPECT_EQ(kept, c.Length < 6400) << r.Err;
      EXPECT_NE(r.Err.find(kept ? "участков за концом файла, которые нельзя восстановить: "
                                : "Все участки в пределах этой длины восстановлены"),
                std::string::npos)
          << r.Err;
      EXPECT_TRUE(ReadAll(Dir / "b.bin") == twoBefore);
    } else {
      // Not claimed: said so, and the journal kept with the original bytes.
      EXPECT_NE(r.Err.find("Не удалось вернуть файл"), std::string::npos) << r.Err;
      EXPECT_FALSE(fs::is_empty(State / "mirvanta"));
      EXPECT_TRUE(ReadAll(Dir / "b.bin") == twoBefore);
    }
  }
  // A cut file is not grown back with zeros by the put-back.
  Write(p);
  fs::remove(Dir / "runs");
  Bisect({}, {Script("t.sh", "[ $n -eq 2 ] && truncate -s 3000 \"$f\"\n" + culprit)});
  EXPECT_EQ(fs::file_size(Dir / "a.bin"), 3000u);
}

// Times that move with nothing changed are no change: a byte written over with its
// own value, file 2 touched. The search ends as without them.
TEST_F(BisectTest, TouchedFilesWithTheirBytesIntactAreNoChange) {
  const Pair p(64);
  Write(p);
  // Byte 5 of file 1 is (5 * 7 + 3) % 251 = 38, octal 046.
  const Result r = Bisect(
      {}, {Script("t.sh", "printf '\\046' | dd of=\"$f\" bs=1 seek=5 conv=notrunc 2>/dev/null\n"
                          "touch b.bin \"$f\"\n" + NeedsAll(p, {20}))});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out, RangeLine(20, Pair::Start(20), 3));
  ExpectPairAsBefore(p.One, p.Two);
}

// With a patch as file 2 the result reads file 1 where the patch writes nothing, so a
// byte changed between the ranges is told by its block.
TEST_F(BisectTest, AChangeBetweenTheRangesBesideAPatchIsToldByItsBlock) {
  const Pair p(64);
  Write(p);
  ASSERT_EQ(Mirvanta({"--patch", "p.ips", "a.bin", "b.bin"}).Status, 1);
  const std::string program =
      Script("t.sh", "[ $n -eq 3 ] && printf '\\001' | dd of=\"$f\" bs=1 seek=5 conv=notrunc "
                     "2>/dev/null\n" + NeedsAll(p, {20}));
  const Result r = Mirvanta({"--bisect", "a.bin", "p.ips", "--", program});
  EXPECT_EQ(r.Status, 2);
  // File 1 is 6400 (1900) bytes long: one block.
  EXPECT_NE(r.Err.find("байты вне участков в блоке от смещения 0 до 18FF. Поиск прерван"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("возвращены в исходное состояние, но программа изменила"), std::string::npos)
      << r.Err;
}

// A script without its #! line cannot be started by the system: said so in words.
TEST_F(BisectTest, AScriptWithoutItsFirstLineIsNotAProgram) {
  const Pair p(8);
  Write(p);
  const fs::path program = Dir / "plain.sh";
  std::ofstream(program) << "exit 0\n";
  fs::permissions(program, fs::perms::owner_all);
  const Result r = Bisect({}, {program.string()});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("Не удалось запустить программу '" + program.string() +
                       "': это не программа (в начале файла нет строки #!)\n"),
            std::string::npos)
      << r.Err;
  ExpectPairAsBefore(p.One, p.Two);
}

// What a test program leaves running in the background ends with its run, so that it
// cannot change file 1 later: the found set and the put-back hold. That includes a
// daemon in a session of its own, out of the program's group.
TEST_F(BisectTest, BackgroundChildrenEndWithTheirRun) {
  const Pair p(64);
  Write(p);
  const std::string pids = (Dir / "pids").string();
  const Result r = Bisect(
      {}, {Script("t.sh", "(sleep 2; truncate -s 100 \"$f\") & echo $! >> '" + pids + "'\n" +
                              "sleep 600 & echo $! >> '" + pids + "'\n" +
                              // Not a group leader, setsid needs no fork: $! is the daemon.
                              "setsid sh -c 'sleep 1; truncate -s 100 \"$1\"' _ \"$f\" & echo $! >> '" +
                              pids + "'\n" + NeedsAll(p, {20}))});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out, RangeLine(20, Pair::Start(20), 3));
  const std::vector<std::string> children = Lines(ReadText(pids));
  EXPECT_EQ(static_cast<long>(children.size()), 3 * RunsSeen());
  for (const std::string& pid : children) EXPECT_TRUE(ProcessGone(std::stoi(pid))) << pid;
  ExpectPairAsBefore(p.One, p.Two);
}

// A termination request cuts the core's block writes short; the put-back still covers a
// range larger than a block (the core writes 16 MiB at a time).
TEST_F(BisectTest, ATerminatedSearchPutsBackARangeLargerThanABlock) {
  const std::size_t big = (std::size_t{20} << 20);
  Bytes one(big + 8192);
  for (std::size_t i = 0; i < one.size(); ++i) one[i] = static_cast<unsigned char>((i * 13 + 5) % 253);
  Bytes two = one;
  for (std::size_t i = 1000; i < 1000 + big; ++i) two[i] ^= 0xFF;
  two[big + 4000] ^= 0xFF;
  two[big + 6000] ^= 0xFF;
  WriteAll(Dir / "a.bin", one);
  WriteAll(Dir / "b.bin", two);
  // Ended while everything is applied.
  const Result r = Bisect({}, {Script("t.sh", "[ $n -eq 2 ] && { kill -TERM $PPID; sleep 600; }\nexit 0")});
  EXPECT_EQ(r.Status, 2) << r.Err;
  EXPECT_EQ(RunsSeen(), 2);
  ExpectPairAsBefore(one, two);
}

// A shorter file is extended with zeros for the search only: file 1 on disk and back,
// file 2 in memory.
TEST_F(BisectTest, FilesOfDifferentLengths) {
  const Pair base(40);
  struct Case {
    const char* Name;
    Bytes One, Two;
    long At;  // where the responsible difference is (past the shorter file's end)
  };
  Bytes longer = base.Two;
  for (int i = 0; i < 300; ++i) longer.push_back(static_cast<unsigned char>(1 + i % 200));
  Bytes longerOne = base.One;
  for (int i = 0; i < 300; ++i) longerOne.push_back(static_cast<unsigned char>(1 + i % 200));
  const long past = static_cast<long>(base.One.size()) + 150;
  const std::vector<Case> cases = {
      {"file 1 shorter", base.One, longer, past},
      {"file 2 shorter", longerOne, base.Two, past},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(Dir / "a.bin", c.One);
    WriteAll(Dir / "b.bin", c.Two);
    fs::remove(Dir / "runs");
    // Present when the byte there is file 2's (zero past file 2's end).
    const int want = static_cast<std::size_t>(c.At) < c.Two.size() ? c.Two[c.At] : 0;
    const Result r = Bisect(
        {}, {Script("t.sh", "[ \"$(byte " + std::to_string(c.At) + ")\" = " +
                                std::to_string(want) + " ] && exit 1\nexit 0")});
    EXPECT_EQ(r.Status, 1) << r.Err;
    // The tail is one range after the 40 of the pair.
    EXPECT_EQ(r.Out, RangeLine(40, static_cast<long>(base.One.size()), 300));
    ExpectPairAsBefore(c.One, c.Two);
  }
}

TEST_F(BisectTest, NothingToSearch) {
  const Pair p(8);
  const std::string script = Script("t.sh", "exit 1");
  // Identical files: exit 0, nothing run.
  WriteAll(Dir / "a.bin", p.One);
  WriteAll(Dir / "b.bin", p.One);
  Result r = Bisect({}, {script});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(fs::exists(Dir / "runs"));
  ExpectPairAsBefore(p.One, p.One);
  // Differing only in a tail of zeros: no range to search.
  Bytes zeros = p.One;
  zeros.resize(zeros.size() + 50, 0);
  WriteAll(Dir / "b.bin", zeros);
  r = Bisect({}, {script});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("только длиной"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(Dir / "runs"));
  ExpectPairAsBefore(p.One, zeros);
}

// A SIGKILL leaves file 1 changed and the journal, which puts it back.
TEST_F(BisectTest, AKilledSearchIsRecoveredByItsJournal) {
  const Pair p;
  Write(p);
  const Result r =
      Bisect({}, {Script("t.sh", "[ $n -eq 3 ] && { kill -KILL $PPID; exit 0; }\n" +
                                     NeedsAll(p, {10}))});
  EXPECT_EQ(r.Status, 128 + SIGKILL);
  ASSERT_FALSE(ReadAll(Dir / "a.bin") == p.One) << "the third run should have changes applied";
  std::vector<fs::path> journals;
  for (const auto& e : fs::directory_iterator(State / "mirvanta")) journals.push_back(e.path());
  ASSERT_EQ(journals.size(), 1u);
  // A headless opening is refused naming the journal, and how to recover: a start
  // without arguments where the journal names the file, the window's opening once it moved.
  const std::string journal = journals[0].string();
  Result refused = Mirvanta({"--report", "-", "a.bin", "b.bin"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find(journal + "'. Запустите программу без аргументов"), std::string::npos)
      << refused.Err;
  fs::rename(Dir / "a.bin", Dir / "moved.bin");
  refused = Mirvanta({"--report", "-", "moved.bin", "b.bin"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find(journal + "'. Файл перемещён"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("откройте его в окне программы"), std::string::npos) << refused.Err;
  EXPECT_EQ(refused.Err.find("без аргументов, чтобы"), std::string::npos) << refused.Err;
  fs::rename(Dir / "moved.bin", Dir / "a.bin");
  mirvanta::AbandonedJournal j;
  ASSERT_TRUE(mirvanta::ReadJournal(journals[0].string(), j));
  mirvanta::RecoverJournal(j);
  EXPECT_TRUE(ReadAll(Dir / "a.bin") == p.One);
  EXPECT_TRUE(ReadAll(Dir / "b.bin") == p.Two);
}

}  // namespace
