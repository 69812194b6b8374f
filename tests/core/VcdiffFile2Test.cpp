// An xdelta patch made by xdelta3 as file 2: opened as the real pair would be, keeping
// only what the patch writes, and asking before opening one made for another file.
#include "CoreTestSupport.h"
#include "core/PatchedFile.h"
#include "patches/Patches.h"
#include "patches/Xdelta3.h"

namespace mirvanta::test {
namespace {

Bytes File2Bytes(const ComparisonState& S) {
  const auto Source = File2Source(S);
  Bytes Out(static_cast<std::size_t>(Source->Length()));
  Source->ReadAt(0, Out.data(), Source->Length());
  return Out;
}

std::vector<std::pair<Pos, Pos>> RangesOf(const ComparisonState& S) {
  std::vector<std::pair<Pos, Pos>> Out;
  for (Pos i = 0; i <= S.LastRange; ++i) Out.emplace_back(S.Ranges[i].Start, S.Ranges[i].Length);
  return Out;
}

struct Pair {
  Bytes One, Two;
};

// 2 MiB with a change every 64 KiB, grown by 3,000 bytes.
Pair MakePair() {
  Random R(3284);
  Pair P;
  P.One.resize(std::size_t{2} << 20);
  for (auto& B : P.One) B = R.Byte();
  P.Two = P.One;
  for (std::size_t At = 100; At < P.Two.size(); At += 65536) P.Two[At] ^= 0x5A;
  P.Two.resize(P.Two.size() + 3000, 0x42);
  return P;
}

TEST(XdeltaAsFile2, OpensAsTheRealPairKeepingOnlyWhatThePatchWrites) {
  const Pair D = MakePair();
  TempDir Dir;
  WriteFile(Dir / "game.iso", D.One);
  WriteFile(Dir / "new.iso", D.Two);
  ASSERT_EQ(RunXdelta3({"-e", "-f", "-s", Dir / "game.iso", Dir / "new.iso", Dir / "tr.xdelta"}), 0);
  FakePrompts P;
  ComparisonState Real;
  ASSERT_TRUE(LoadAnsweringOk(Real, P, Dir / "game.iso", Dir / "new.iso", 4));
  const auto Expected = RangesOf(Real);
  UnloadAnsweringYes(Real, P);

  ComparisonState S;
  ASSERT_TRUE(LoadAnsweringOk(S, P, Dir / "game.iso", Dir / "tr.xdelta", 4));
  EXPECT_EQ(S.PatchFormatName, "xdelta");
  EXPECT_NE(S.PatchDescription.find("game.iso"), std::string::npos) << S.PatchDescription;
  EXPECT_EQ(RangesOf(S), Expected);
  EXPECT_EQ(File2Bytes(S), D.Two);
  // The copies that land where they stand cost nothing: the changed bytes and the tail.
  EXPECT_LT(S.Patched->InMemory, 64 * 1024);
  UnloadAnsweringYes(S, P);
  EXPECT_EQ(ReadFile(Dir / "game.iso"), D.One);
}

// A bad dump (one byte off) fails a window's Adler32: the question, and the patch's
// changes on this file when the user says Yes or gave --ignore-checksum.
TEST(XdeltaAsFile2, APatchForAnotherFileAsksFirst) {
  const Pair D = MakePair();
  TempDir Dir;
  Bytes Bad = D.One;
  Bad[1000] ^= 1;
  WriteFile(Dir / "good.iso", D.One);
  WriteFile(Dir / "new.iso", D.Two);
  WriteFile(Dir / "bad.iso", Bad);
  ASSERT_EQ(RunXdelta3({"-e", "-f", "-s", Dir / "good.iso", Dir / "new.iso", Dir / "tr.xdelta"}), 0);
  ComparisonState S;
  FakePrompts P;
  P.Answers = {mrNo};
  EXPECT_FALSE(ScanDifferences(S, P, Dir / "bad.iso", Dir / "tr.xdelta", 4));
  ASSERT_EQ(P.Log.size(), 1u);
  EXPECT_TRUE(P.Log[0].Question);
  EXPECT_NE(P.Log[0].Text.find("Adler32"), std::string::npos) << P.Log[0].Text;
  EXPECT_FALSE(S.File1.IsOpen());

  Bytes Want = D.Two;
  Want[1000] ^= 1;  // what the patch left alone stays this file's
  ComparisonState Yes;
  FakePrompts A;
  A.Answers = {mrYes, mrOk};
  ASSERT_TRUE(ScanDifferences(Yes, A, Dir / "bad.iso", Dir / "tr.xdelta", 4));
  EXPECT_TRUE(Yes.PatchForAnotherFile);
  EXPECT_EQ(File2Bytes(Yes), Want);
  UnloadAnsweringYes(Yes, A);

  ComparisonState Quiet;
  Quiet.IgnorePatchChecksum = true;
  FakePrompts Q;
  ASSERT_TRUE(LoadAnsweringOk(Quiet, Q, Dir / "bad.iso", Dir / "tr.xdelta", 4));
  EXPECT_TRUE(Quiet.PatchForAnotherFile);
  EXPECT_EQ(File2Bytes(Quiet), Want);
  UnloadAnsweringYes(Quiet, Q);
  EXPECT_EQ(ReadFile(Dir / "bad.iso"), Bad);
}

}  // namespace
}  // namespace mirvanta::test
