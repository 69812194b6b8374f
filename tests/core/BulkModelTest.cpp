// Random sessions of single toggles and bulk commands under random faults, checked
// against a model: before every operation on any file (where a kill could strike),
// file 1 with the journal as last synced laid over it must give back the original;
// after every command, each range holds what its state says. The seed is fixed.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "core/CoreTestSupport.h"

namespace mirvanta::test {
namespace {

Bytes ReadFd(int Fd) {
  struct stat st {};
  if (::fstat(Fd, &st) != 0) return {};
  Bytes out(static_cast<std::size_t>(st.st_size));
  Pos done = 0;
  while (done < st.st_size) {
    const ssize_t n = ::pread(Fd, out.data() + done, out.size() - static_cast<std::size_t>(done), done);
    if (n <= 0) break;
    done += n;
  }
  out.resize(static_cast<std::size_t>(done));
  return out;
}

// What a kill at any moment would leave for the next start, checked at every file
// operation: file 1 on disk with the spans of the journal as of its last sync.
class KillOracle {
 public:
  KillOracle(ComparisonState& S, const Bytes& Original1, const std::string& Path1, const std::string& Scratch)
      : S(S), Original1(Original1), Path1(Path1), Scratch(Scratch) {}

  // Called from the fault hook before each operation; Fault is what the hook returns.
  void Before(ByteFile::Op Op, const ByteFile& F, int Fault) {
    if (Busy) return;
    Busy = true;
    Check("before an operation");
    const bool journal = &F != &S.File1 && &F != &S.File2 && F.IsOpen() && F.Handle() != -1;
    if (journal && Op == ByteFile::Op::Sync && Fault == 0) {
      WriteFile(Scratch, ReadFd(F.Handle()));
      AbandonedJournal j;
      if (ReadJournal(Scratch, j)) {
        Durable = std::move(j);
        DurableBytes = ReadFile(Scratch);
      }
      Synced = true;
    }
    Busy = false;
  }

  void Check(const char* When) {
    ++Checks;
    Bytes now = ReadFile(Path1);
    if (Synced) {
      for (const auto& s : Durable.Spans) {
        if (static_cast<Pos>(now.size()) < s.Bytes.End())
          now.resize(static_cast<std::size_t>(s.Bytes.End()), 0);
        const auto original = DurableBytes.begin() + s.Offset;
        std::copy(original, original + s.Bytes.Length, now.begin() + s.Bytes.Start);
      }
      if (static_cast<Pos>(now.size()) > Durable.Header.Length1)
        now.resize(static_cast<std::size_t>(Durable.Header.Length1));
    }
    if (now != Original1 && Failures++ < 3) ADD_FAILURE() << "a kill " << When << " loses bytes of file 1";
  }

  bool Busy = false;
  int Checks = 0, Failures = 0;

 private:
  ComparisonState& S;
  const Bytes& Original1;
  std::string Path1, Scratch;
  bool Synced = false;
  AbandonedJournal Durable;
  Bytes DurableBytes;
};

// A pair with ranges in clusters, so that blocks join some and not others; gaps near
// the joining distance and long tolerances make ranges of every shape.
struct Pair {
  Bytes F1, F2;
  Pos L = 0;
};

Pair MakePair(Random& R) {
  Pair p;
  const Pos n1 = R.Between(1, 3) == 1 ? R.Between(1, 64) : R.Between(2000, 20000);
  const Pos n2 = R.Chance(0.7) ? n1 : R.Between(1, 20000);
  p.L = R.Chance(0.2) ? R.Between(100, 3000) : R.Between(0, 6);
  p.F1.resize(static_cast<std::size_t>(n1));
  for (auto& b : p.F1) b = R.Byte();
  p.F2 = p.F1;
  p.F2.resize(static_cast<std::size_t>(n2), 0);
  const Pos common = std::min(n1, n2);
  for (Pos at = R.Between(0, 50); at < common;) {
    const Pos burst = R.Between(1, 40);
    for (Pos j = 0; j < burst && at + j < common; ++j)
      if (R.Chance(0.7)) p.F2[static_cast<std::size_t>(at + j)] ^= static_cast<std::uint8_t>(R.Between(1, 255));
    const Pos pick = R.Between(0, 3);
    at += burst + (pick == 0 ? R.Between(1, 20) : pick == 1 ? R.Between(4090, 4100) : R.Between(20, 3000));
  }
  Bytes& longer = n1 > n2 ? p.F1 : p.F2;
  for (std::size_t i = static_cast<std::size_t>(common); i < longer.size(); ++i)
    longer[i] = R.Chance(0.5) ? 0 : R.Byte();
  return p;
}

// Each range holds what its state says; a torn one any mix of both files' bytes; the
// bytes between ranges never change.
void ExpectStatesOnDisk(const ComparisonState& S, const Bytes& Loaded1, const Bytes& Loaded2,
                        const std::string& Path1) {
  const Bytes now = ReadFile(Path1);
  ASSERT_EQ(now.size(), Loaded1.size());
  std::vector<char> inRange(now.size(), 0);
  for (std::size_t k = 0; k < S.Ranges.size(); ++k) {
    const TRange& r = S.Ranges[k];
    for (Pos p = r.Start; p < r.Start + r.Length; ++p) {
      const auto i = static_cast<std::size_t>(p);
      inRange[i] = 1;
      const bool ok = r.Torn ? now[i] == Loaded1[i] || now[i] == Loaded2[i]
                             : now[i] == (r.Applied ? Loaded2 : Loaded1)[i];
      ASSERT_TRUE(ok) << "range " << k << " (" << r.Start << "+" << r.Length << ", applied "
                      << r.Applied << ", torn " << r.Torn << ") at " << p;
    }
  }
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (inRange[i]) continue;
    ASSERT_EQ(now[i], Loaded1[i]) << "a byte between ranges changed at " << i;
  }
}

TEST(BulkModel, RandomCommandsAndFaultsKeepFile1Recoverable) {
  Random r(0x4A6F75726E616CULL);
  TempDir dir;
  const std::string p1 = dir / "1.bin", p2 = dir / "2.bin";
  std::filesystem::create_directories(dir / "state");
  const char* oldState = std::getenv("XDG_STATE_HOME");
  struct StateBack {
    std::string Value;
    bool Had;
    ~StateBack() { Had ? ::setenv("XDG_STATE_HOME", Value.c_str(), 1) : ::unsetenv("XDG_STATE_HOME"); }
  } stateBack{oldState ? oldState : "", oldState != nullptr};
  ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  const int fds = OpenFdCount();
  int faults = 0, failed = 0, rounds = 0;

  for (int round = 0; round < 120 && !testing::Test::HasFailure(); ++round) {
    const Pair pair = MakePair(r);
    WriteFile(p1, pair.F1);
    WriteFile(p2, pair.F2);
    const std::size_t n = std::max(pair.F1.size(), pair.F2.size());
    const Bytes loaded1 = Padded(pair.F1, n), loaded2 = Padded(pair.F2, n);
    SCOPED_TRACE("round " + std::to_string(round) + ": sizes " + std::to_string(pair.F1.size()) + "/" +
                 std::to_string(pair.F2.size()) + ", L " + std::to_string(pair.L));
    ComparisonState s;
    FakePrompts ui;
    if (pair.F1.size() != pair.F2.size()) ui.Answers = {mrOk, mrOk};
    KillOracle oracle(s, pair.F1, p1, dir / "durable");
    const bool loaded = [&] {
      FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
        oracle.Before(op, f, 0);
        return 0;
      });
      return ScanDifferences(s, ui, p1, p2, static_cast<std::int32_t>(pair.L));
    }();
    if (!loaded) continue;
    ++rounds;
    const Pos count = s.LastRange + 1;
    std::vector<char> inRange(n, 0);
    for (const auto& g : s.Ranges) std::fill_n(inRange.begin() + g.Start, g.Length, 1);
    Bytes final2 = pair.F2;

    for (int step = 0; step < 30 && !testing::Test::HasFailure(); ++step) {
      std::vector<bool> before, wanted(static_cast<std::size_t>(count));
      for (const auto& g : s.Ranges) before.push_back(g.Applied);
      const Pos command = r.Between(0, 3);
      Pos index = r.Between(0, count - 1);
      std::vector<std::uint8_t> set(static_cast<std::size_t>(count));
      for (auto& b : set) b = r.Chance(0.5);
      for (Pos k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        wanted[i] = command == 0 ? (k == index ? !before[i] : before[i])
                    : command == 1 ? !before[i]
                    : command == 2 ? false
                                   : set[i] != 0;
      }
      // Another program changes file 2 between ranges, where the pair was equal.
      if (r.Chance(0.15) && !final2.empty()) {
        const auto at = static_cast<std::size_t>(r.Between(0, static_cast<Pos>(final2.size()) - 1));
        if (!inRange[at]) {
          final2[at] ^= 0x5A;
          std::fstream f(p2, std::ios::in | std::ios::out | std::ios::binary);
          f.seekp(static_cast<std::streamoff>(at));
          f.put(static_cast<char>(final2[at]));
        }
      }
      // Now and then one operation of one file fails: at once, or cut short.
      const bool faulty = r.Chance(0.4);
      const Pos target = r.Between(0, 3);  // file 1, file 2, the journal, any
      const auto faultOp = r.Chance(0.7) ? ByteFile::Op::Write : r.Chance(0.5) ? ByteFile::Op::Read : ByteFile::Op::Sync;
      const int fault = r.Chance(0.5) ? EIO : -1;
      const Pos failAt = r.Between(1, 4);
      int seen = 0;
      bool threw = false;
      {
        FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
          int result = 0;
          if (faulty && !oracle.Busy && op == faultOp) {
            const bool one = &f == &s.File1, two = &f == &s.File2;
            const bool match = target == 3 || (target == 0 && one) || (target == 1 && two) ||
                               (target == 2 && !one && !two);
            if (match && ++seen == failAt) result = op == ByteFile::Op::Sync && fault < 0 ? EIO : fault;
          }
          oracle.Before(op, f, result);
          faults += result != 0;
          return result;
        });
        try {
          switch (command) {
            case 0: ToggleRange(s, index); break;
            case 1: ToggleAllRanges(s); break;
            case 2: RestoreAllRanges(s); break;
            default: ApplyRangeSet(s, set); break;
          }
        } catch (const EInOutError&) {
          threw = true;
        }
      }
      oracle.Check("after a command");
      SCOPED_TRACE("step " + std::to_string(step) + ", command " + std::to_string(command));
      failed += threw;
      ExpectStatesOnDisk(s, loaded1, loaded2, p1);
      for (Pos k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const TRange& g = s.Ranges[i];
        if (!threw) {
          ASSERT_EQ(g.Applied, wanted[i]) << "range " << k;
          if (command != 0 || k == index) {
            ASSERT_FALSE(g.Torn) << "range " << k;
          }
        } else {
          ASSERT_TRUE(g.Applied == before[i] || g.Applied == wanted[i]) << "range " << k;
        }
      }
    }

    // The end: a clean unload, or a kill with the next start's recovery.
    if (r.Chance(0.5)) {
      ui.Log.clear();
      ui.Answers = {mrYes, mrYes};
      ASSERT_TRUE(ClosePair(s, ui, [] {}));
    } else {
      s.Journal.Abandon();
      s.File1.CloseQuietly();
      s.File2.CloseQuietly();
      FakePrompts next;
      next.Answers = {mrYes};
      OfferRecovery(next);
    }
    ASSERT_EQ(ReadFile(p1), pair.F1);
    ASSERT_EQ(ReadFile(p2), final2);
    for (const auto& e : std::filesystem::directory_iterator(dir / "state/mirvanta"))
      ASSERT_NE(e.path().extension(), ".journal") << "a journal is left";
  }
  EXPECT_GT(rounds, 80);
  EXPECT_GT(faults, 100);
  EXPECT_GT(failed, 100);
  EXPECT_EQ(OpenFdCount(), fds);
}

// A range longer than a batch, with the largest tolerance, in sparse files: a failure
// in its second batch leaves it torn, and each later command or the recovery puts
// back the whole of it.
TEST(BulkModel, RangeSplitOverBatchesFailsInItsSecondBatch) {
  TempDir dir;
  std::filesystem::create_directories(dir / "state");
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string keep = oldState ? oldState : "";
  ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  const Pos n = Pos{40} << 20;
  Bytes f1(static_cast<std::size_t>(n), 0), f2 = f1;
  for (Pos at = Pos{1} << 20; at < Pos{35} << 20; at += 900 << 10) f2[static_cast<std::size_t>(at)] = 0x11;
  f2[static_cast<std::size_t>(Pos{39} << 20)] = 0x22;
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", f2);
  {
    ComparisonState s;
    FakePrompts ui;
    ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 999998));
    ASSERT_EQ(s.LastRange, 1);
    ASSERT_GT(s.Ranges[0].Length, Pos{32} << 20);
    int writes = 0;
    {
      FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
        return op == ByteFile::Op::Write && &f == &s.File1 && ++writes == 2 ? EIO : 0;
      });
      EXPECT_NE(RaisedCode([&] { ToggleAllRanges(s); }), -1);
    }
    EXPECT_TRUE(s.Ranges[0].Torn);
    EXPECT_FALSE(s.Ranges[0].Applied);
    EXPECT_FALSE(s.Ranges[1].Applied || s.Ranges[1].Torn);
    Bytes now = ReadFile(dir / "1.bin");
    EXPECT_EQ(now[static_cast<std::size_t>(Pos{1} << 20)], 0x11) << "the first batch was written";
    RestoreAllRanges(s);
    EXPECT_EQ(ReadFile(dir / "1.bin"), f1);
    ToggleAllRanges(s);
    EXPECT_EQ(ReadFile(dir / "1.bin"), f2);
    s.Journal.Abandon();  // killed
    s.File1.CloseQuietly();
    s.File2.CloseQuietly();
  }
  FakePrompts next;
  next.Answers = {mrYes};
  OfferRecovery(next);
  EXPECT_EQ(ReadFile(dir / "1.bin"), f1);
  oldState ? ::setenv("XDG_STATE_HOME", keep.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace mirvanta::test
