// The length of a patch taken out, over pairs whose lengths differ: the window's patch
// of the applied ranges, the patch of a chosen set made without applying it, and
// `mirvanta --patch --ranges / --exclude` of the same set are the same bytes, and an
// applier of our own makes of file 1 exactly file 1 with that set, at the rule's length.
#include "ShellRun.h"
#include "core/CoreTestSupport.h"
#include "core/RangeSetPatch.h"
#include "patches/IndependentApply.h"
#include "patches/PatchTestSupport.h"
#include "windows/AppliedPatch.h"

namespace mirvanta::test {
namespace {

Bytes Joined(Bytes A, const Bytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

Bytes Head(const Bytes& B, std::size_t N) { return Bytes(B.begin(), B.begin() + static_cast<std::ptrdiff_t>(N)); }

struct LengthCase {
  const char* What;
  Bytes One, Two;
  Pos Ranges;                // as the scan finds them with tolerance 8
  std::vector<Pos> Chosen;   // by index
  Pos Length;                // of the target
};

std::vector<LengthCase> Cases() {
  const Bytes Base = Pattern(4000);
  // File 2 longer: a range runs from file 1's end into the extension, and file 2 ends
  // in 32 zero bytes that equal the extension and belong to no range.
  const Bytes Grown = Joined(Joined(WithDiffs(Base, {100, 2000, 3995}), Pattern(100, 7)), Bytes(32, 0));
  const Bytes ZerosOnly = Joined(WithDiffs(Base, {100}), Bytes(64, 0));
  const Bytes Cut = Head(WithDiffs(Base, {100}), 3000);  // file 1's tail is a range
  const Bytes ZeroTail1 = Joined(Head(Base, 3000), Bytes(1000, 0));
  return {
      {"longer, all kept", Base, Grown, 3, {0, 1, 2}, 4132},
      {"longer, only the range into the extension", Base, Grown, 3, {2}, 4132},
      {"longer, the extension's range left out", Base, Grown, 3, {0, 1}, 4000},
      {"longer, nothing kept", Base, Grown, 3, {}, 4000},
      {"longer by zeros only", Base, ZerosOnly, 1, {0}, 4000},
      {"shorter, all kept", Base, Cut, 2, {0, 1}, 3000},
      {"shorter, the range past its end kept", Base, Cut, 2, {1}, 3000},
      {"shorter, the range past its end left out", Base, Cut, 2, {0}, 4000},
      {"shorter, file 1 ends in zeros", ZeroTail1, Head(WithDiffs(Base, {100}), 3000), 1, {0}, 4000},
      {"equal lengths", Base, WithDiffs(Base, {100, 2000}), 2, {1}, 4000},
  };
}

Bytes Patch(PatchFormat Format, const PatchInput& In) { return Written(Format, In); }

// "1,3" for report numbers of the ranges whose entry in Set is Value.
std::string ListOf(const std::vector<std::uint8_t>& Set, std::uint8_t Value) {
  std::string L;
  for (std::size_t i = 0; i < Set.size(); ++i)
    if (Set[i] == Value) L += (L.empty() ? "" : ",") + std::to_string(i + 1);
  return L;
}

TEST(LengthRule, WindowAndCommandLineWriteTheSameExactPatch) {
  for (const LengthCase& C : Cases()) {
    TempDir Dir;
    const std::string One = Dir / "one.bin", Two = Dir / "two.bin";
    WriteFile(One, C.One);
    WriteFile(Two, C.Two);
    std::vector<std::uint8_t> Chosen(static_cast<std::size_t>(C.Ranges), 0);
    for (Pos i : C.Chosen) Chosen[static_cast<std::size_t>(i)] = 1;

    // File 1 with the chosen set, the comparison's file 2 read as extended with zeros.
    Bytes Want = C.One, Wide2 = C.Two;
    Wide2.resize(std::max(C.One.size(), C.Two.size()), 0);
    Want.resize(Wide2.size(), 0);

    for (PatchFormat F : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
      const std::string What = std::string(C.What) + ", " + PatchExtension(F);
      // The command line first: the window's opening holds file 1 and extends it.
      std::vector<Bytes> FromLine;
      for (const char* Option : {"--ranges", "--exclude"}) {
        const std::string List = ListOf(Chosen, Option[2] == 'r' ? 1 : 0);
        if (List.empty()) continue;
        const std::string Out = Dir / (std::string("line.") + PatchExtension(F));
        const ShellRun R = RunShell("mirvanta --patch " + ForShell(Out) + " " + Option + " " + List +
                                        " -L 8 " + ForShell(One) + " " + ForShell(Two),
                                    Dir.Path);
        ASSERT_EQ(R.Exit, 1) << What << " " << Option << ": " << R.Err;
        FromLine.push_back(ReadFile(Out));
      }
      ASSERT_FALSE(FromLine.empty());
      EXPECT_EQ(ReadFile(One), C.One) << What;

      FakePrompts P;
      ComparisonState S;
      ASSERT_TRUE(LoadAnsweringOk(S, P, One, Two, 8)) << What;
      ASSERT_EQ(S.LastRange + 1, C.Ranges) << What;
      for (Pos i = 0; i <= S.LastRange; ++i)
        if (Chosen[static_cast<std::size_t>(i)]) {
          const TRange& R = S.Ranges[static_cast<std::size_t>(i)];
          std::copy_n(Wide2.begin() + R.Start, R.Length, Want.begin() + R.Start);
        }
      Bytes Exact = Want;
      Exact.resize(static_cast<std::size_t>(C.Length));

      // Made without applying anything, then with the opposite set applied, then by
      // applying the set: one patch.
      const Bytes Unapplied = Patch(F, RangeSetPatch(S, Chosen));
      std::vector<std::uint8_t> Opposite(Chosen.size());
      for (std::size_t i = 0; i < Chosen.size(); ++i) Opposite[i] = !Chosen[i];
      ApplyRangeSet(S, Opposite);
      EXPECT_EQ(Patch(F, RangeSetPatch(S, Chosen)), Unapplied) << What;
      ApplyRangeSet(S, Chosen);
      EXPECT_EQ(KeptLength(S), C.Length) << What;
      const Bytes Applied = Patch(F, AppliedRangesPatch(S));
      UnloadAnsweringYes(S, P);
      EXPECT_EQ(ReadFile(One), C.One) << What;

      EXPECT_EQ(ApplyIndependently(F, C.One, Applied), Exact) << What;
      EXPECT_EQ(Unapplied, Applied) << What;
      for (const Bytes& Line : FromLine) EXPECT_EQ(Line, Applied) << What;
    }
  }
}

}  // namespace
}  // namespace mirvanta::test
