// Random pairs against the plain reference walk, then random toggles and bulk commands
// against a model of file 1. The seed is fixed, so a failure repeats.
#include <random>

#include "core/CoreTestSupport.h"
#include "core/StreamScan.h"

namespace mirvanta::test {
namespace {

enum class Kind { Sparse, Dense, Independent, Identical, NearPageEdges };

struct Pair {
  Bytes F1, F2;
  Pos L = 0;
  Kind Mode = Kind::Sparse;
};

Pair MakePair(Random& R) {
  Pair p;
  const Pos pick = R.Between(0, 9);
  const Pos n1 = pick == 0 ? R.Between(0, 16) : pick < 7 ? R.Between(0, 4096) : R.Between(4096, 12288);
  const Pos n2 = R.Chance(0.7) ? n1 : R.Between(0, n1 > 4096 ? 12288 : 4096);
  p.Mode = static_cast<Kind>(R.Between(0, 4));
  p.L = R.Between(0, 40);
  p.F1.resize(static_cast<std::size_t>(n1));
  for (auto& b : p.F1) b = R.Byte();
  p.F2 = p.F1;
  p.F2.resize(static_cast<std::size_t>(n2), 0);
  const std::size_t common = static_cast<std::size_t>(std::min(n1, n2));
  switch (p.Mode) {
    case Kind::Sparse:  // a few single bytes and short bursts
      for (std::size_t i = 0; i < common; ++i)
        if (R.Chance(0.004)) {
          const Pos burst = R.Chance(0.3) ? R.Between(1, 60) : 1;
          for (Pos j = 0; j < burst && i + static_cast<std::size_t>(j) < common; ++j)
            p.F2[i + static_cast<std::size_t>(j)] ^= static_cast<std::uint8_t>(R.Between(1, 255));
        }
      break;
    case Kind::Dense:
      for (std::size_t i = 0; i < common; ++i)
        if (R.Chance(0.5)) p.F2[i] ^= static_cast<std::uint8_t>(R.Between(1, 255));
      break;
    case Kind::Independent:
      for (std::size_t i = 0; i < common; ++i) p.F2[i] = R.Byte();
      break;
    case Kind::Identical:
      break;
    case Kind::NearPageEdges:  // where the scan's windows meet when they are small
      for (std::size_t edge = 4096; edge < common + 64; edge += 4096)
        for (Pos j = -48; j < 48; ++j) {
          const Pos at = static_cast<Pos>(edge) + j;
          if (at >= 0 && at < static_cast<Pos>(common) && R.Chance(0.15))
            p.F2[static_cast<std::size_t>(at)] ^= static_cast<std::uint8_t>(R.Between(1, 255));
        }
      break;
  }
  // The longer file's tail: zeros now and then, so that the extension alone may match.
  const bool zeroTail = R.Chance(0.5);
  Bytes& longer = n1 > n2 ? p.F1 : p.F2;
  for (std::size_t i = common; i < longer.size(); ++i) longer[i] = zeroTail ? 0 : R.Byte();
  return p;
}

void WriteAt(const std::string& Path, Pos At, const Bytes& Data) {
  std::fstream f(Path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(At);
  f.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

TEST(CoreProperty, RandomPairsTogglesAndBulkCommands) {
  Random r(0x6D697276616E7461ULL);
  TempDir dir;
  const std::string p1 = dir / "1.bin", p2 = dir / "2.bin";
  const int fds = OpenFdCount();
  int loaded = 0;
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;

  for (int round = 0; round < 300 && !testing::Test::HasFailure(); ++round) {
    const Pair pair = MakePair(r);
    const Pos window = r.Between(0, 2) * 4096;  // 0: the scan's own window
    SetScanWindow(window);
    const Pos n1 = static_cast<Pos>(pair.F1.size()), n2 = static_cast<Pos>(pair.F2.size());
    SCOPED_TRACE("round " + std::to_string(round) + ": sizes " + std::to_string(n1) + "/" +
                 std::to_string(n2) + ", L " + std::to_string(pair.L) + ", kind " +
                 std::to_string(static_cast<int>(pair.Mode)) + ", window " + std::to_string(window));
    WriteFile(p1, pair.F1);
    WriteFile(p2, pair.F2);
    const std::size_t n = static_cast<std::size_t>(std::max(n1, n2));
    const Bytes loaded1 = Padded(pair.F1, n), loaded2 = Padded(pair.F2, n);
    const auto ref = ReferenceWalk(loaded1, loaded2, pair.L);

    ComparisonState s;
    FakePrompts ui;
    const TModalResult cutAnswer = r.Chance(0.5) ? mrOk : mrCancel;
    if (n1 != n2) ui.Answers = {mrOk, cutAnswer};
    const bool ok = ScanDifferences(s, ui, p1, p2, static_cast<std::int32_t>(pair.L));
    if (ref.empty()) {
      // Identical as loaded: the message, the cut-back question after an extension,
      // nothing left open.
      EXPECT_FALSE(ok);
      EXPECT_FALSE(s.File1.IsOpen());
      EXPECT_FALSE(s.File2.IsOpen());
      EXPECT_EQ(s.LastRange, -1);
      ASSERT_EQ(ui.Log.size(), n1 != n2 ? 3u : 1u);
      EXPECT_EQ(ui.Log[n1 != n2 ? 1 : 0].Text, texts::kIdentical);
      const bool cut = n1 == n2 || cutAnswer == mrOk;
      EXPECT_EQ(ReadFile(p1), cut ? pair.F1 : loaded1);
      EXPECT_EQ(ReadFile(p2), cut ? pair.F2 : loaded2);
      continue;
    }
    ASSERT_TRUE(ok);
    ExpectLoaded(s, loaded1, loaded2, pair.L);
    ++loaded;
    const std::vector<TRange> after = s.Ranges;

    // The model: file 1 over a range is its loaded bytes or file 2's bytes of the last
    // application, and between ranges whatever "another program" wrote there; file 2
    // may be changed on disk, or replaced, after which only restores are possible.
    Bytes model1 = loaded1, disk2 = loaded2, base1 = loaded1;
    std::vector<char> inRange(n, 0);
    for (const auto& g : s.Ranges) std::fill_n(inRange.begin() + g.Start, g.Length, 1);
    bool replaced2 = false;
    const Pos last = s.LastRange;
    // After a command refused for file 2 part-way: every range not applied holds its
    // loaded bytes; the applied ones were applied before and are as they were.
    const auto restoredOnly = [&] {
      for (const auto& g : s.Ranges)
        if (!g.Applied)
          std::copy(loaded1.begin() + g.Start, loaded1.begin() + g.Start + g.Length, model1.begin() + g.Start);
    };
    for (int step = 0; step < 40; ++step) {
      const Pos pick = r.Between(0, 99);
      if (pick < 55) {
        const Pos k = r.Between(0, last);
        const TRange& g = s.Ranges[static_cast<std::size_t>(k)];
        if (replaced2 && !g.Applied) {
          EXPECT_THROW(ToggleRange(s, k), EInOutError) << "applied from a replaced file 2";
        } else {
          const Bytes& from = g.Applied ? loaded1 : disk2;
          std::copy(from.begin() + g.Start, from.begin() + g.Start + g.Length, model1.begin() + g.Start);
          ToggleRange(s, k);
        }
      } else if (pick < 70) {
        if (replaced2) {
          try {
            ToggleAllRanges(s);
          } catch (const EInOutError&) {
          }
          restoredOnly();
        } else {
          for (const auto& g : s.Ranges) {
            const Bytes& from = g.Applied ? loaded1 : disk2;
            std::copy(from.begin() + g.Start, from.begin() + g.Start + g.Length, model1.begin() + g.Start);
          }
          ToggleAllRanges(s);
        }
      } else if (pick < 77) {
        // A write of file 1 that fails or is cut short inside a command: whatever it
        // left, "restore all" brings back the file as loaded.
        const int fault = r.Chance(0.5) ? EIO : -1;
        const Pos failAt = r.Between(1, 3);
        int writes = 0;
        {
          FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
            return op == ByteFile::Op::Write && &f == &s.File1 && ++writes == failAt ? fault : 0;
          });
          try {
            if (r.Chance(0.5))
              ToggleAllRanges(s);
            else
              ToggleRange(s, r.Between(0, last));
          } catch (const EInOutError&) {
          }
        }
        RestoreAllRanges(s);
        EXPECT_FALSE(AnyRangeChanged(s));
        model1 = base1;
      } else if (pick < 85) {
        for (const auto& g : s.Ranges)
          if (g.Applied)
            std::copy(loaded1.begin() + g.Start, loaded1.begin() + g.Start + g.Length, model1.begin() + g.Start);
        RestoreAllRanges(s);
      } else if (pick < 92) {
        if (replaced2) continue;
        const TRange& g = s.Ranges[static_cast<std::size_t>(r.Between(0, last))];
        const Pos at = r.Between(g.Start, g.Start + g.Length - 1);
        const Bytes patch{r.Byte()};
        disk2[static_cast<std::size_t>(at)] = patch[0];
        WriteAt(p2, at, patch);
      } else if (pick < 97) {
        // Another program writes file 1 between ranges: no command may take it back.
        const Pos at = r.Between(0, n1 - 1);
        if (inRange[static_cast<std::size_t>(at)]) continue;
        const Bytes patch{static_cast<std::uint8_t>(model1[static_cast<std::size_t>(at)] ^ 0x5A)};
        model1[static_cast<std::size_t>(at)] = base1[static_cast<std::size_t>(at)] = patch[0];
        WriteAt(p1, at, patch);
      } else if (!replaced2) {
        // File 2 saved anew by another program (same bytes, another file).
        WriteFile(dir / "2.new", Bytes(disk2.begin(), disk2.begin() + n2));
        std::filesystem::rename(dir / "2.new", p2);
        replaced2 = true;
      }
      ASSERT_EQ(ReadFile(p1), model1) << "after step " << step << " (pick " << pick << ")";
    }

    RestoreAllRanges(s);
    for (const auto& g : s.Ranges) EXPECT_FALSE(g.Applied);
    ASSERT_EQ(ReadFile(p1), base1) << "file 1 is not as loaded after restoring all ranges";
    const Bytes final1(base1.begin(), base1.begin() + n1);
    for (std::size_t k = 0; k < after.size(); ++k) {
      EXPECT_EQ(s.Ranges[k].Head1, after[k].Head1);
      EXPECT_EQ(s.Ranges[k].Head2, after[k].Head2);
    }

    // Half of the rounds end as a killed program would, with ranges applied: the
    // next start's recovery gives both files back as they were before the opening.
    if (r.Chance(0.5)) {
      if (!replaced2) ToggleAllRanges(s);
      const std::string journal = s.Journal.Path();
      s.Journal.Abandon();
      s.File1.CloseQuietly();
      s.File2.CloseQuietly();
      FakePrompts next;
      next.Answers = {mrYes};
      OfferJournal(next, journal);
      ASSERT_EQ(ReadFile(p1), final1) << "recovery";
      // File 2 as "another program" left it, at its own length again.
      ASSERT_EQ(ReadFile(p2), Bytes(disk2.begin(), disk2.begin() + n2)) << "recovery";
      continue;
    }
    // Nothing applied is left, so only a cut-back is offered; take it.
    ui.Log.clear();
    ui.Answers = {mrYes};
    EXPECT_TRUE(ClosePair(s, ui, [] {}));
    EXPECT_EQ(ui.Log.size(), n1 != n2 ? 1u : 0u);
    ReleasePair(s);
    EXPECT_EQ(ReadFile(p1), final1);
    EXPECT_EQ(FileSize(p2), n2);
  }
  EXPECT_GT(loaded, 150) << "too few pairs had ranges; the generator is off";
  EXPECT_EQ(OpenFdCount(), fds);
}

}  // namespace
}  // namespace mirvanta::test
