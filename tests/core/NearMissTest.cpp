// Patches as file 2 that do not fit file 1 as it is: made for a dump without its
// copier's header, or for another file altogether. Real files in a temporary folder.
#include <zlib.h>

#include "CoreTestSupport.h"
#include "core/PatchedFile.h"
#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"
#include "platform/NumberText.h"

namespace mirvanta::test {
namespace {

struct Dump {
  Bytes Header, Bare, Changed;  // the bare image and what the patch makes of it
  Bytes Headered() const { return Cat({Header, Bare}); }
};

Dump MakeDump() {
  Dump D;
  Random R(2026);
  D.Header = Bytes(512);
  for (auto& B : D.Header) B = R.Byte();
  D.Bare = Bytes(8192);
  for (auto& B : D.Bare) B = R.Byte();
  D.Changed = D.Bare;
  for (Pos At : {Pos{0}, Pos{700}, Pos{5000}}) D.Changed[static_cast<std::size_t>(At)] ^= 0x5A;
  D.Changed.resize(9000, 0x33);  // the translation grows the image
  return D;
}

Bytes File2Bytes(const ComparisonState& S) {
  const auto Source = File2Source(S);
  Bytes Out(static_cast<std::size_t>(Source->Length()));
  Source->ReadAt(0, Out.data(), Source->Length());
  return Out;
}

// A patch of only the changes, as the tools of the field make them.
Bytes PatchFor(PatchFormat F, const Bytes& From, const Bytes& To) { return Written(F, InputOf(From, To)); }

std::uint32_t Crc(const Bytes& B) { return static_cast<std::uint32_t>(crc32(0, B.data(), static_cast<uInt>(B.size()))); }

// A patch for the bare image over a headered and an unheadered file 1: BPS and UPS find
// the header by their checksum, IPS (no checksum) needs --skip-header.
TEST(CopierHeader, HeaderedAndBareFilesWithEachFormat) {
  const Dump D = MakeDump();
  struct Case {
    PatchFormat Format;
    bool Headered, SkipHeader;
    Pos HeaderSkipped;  // 0: the patch applied from file 1's first byte
  };
  const Case Cases[] = {
      {PatchFormat::Bps, false, false, 0},   {PatchFormat::Bps, true, false, 512},
      {PatchFormat::Bps, true, true, 512},   {PatchFormat::Ups, false, false, 0},
      {PatchFormat::Ups, true, false, 512},  {PatchFormat::Ips, false, false, 0},
      {PatchFormat::Ips, true, false, 0},    {PatchFormat::Ips, true, true, 512},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(PatchFormatName(C.Format)) + (C.Headered ? " headered" : " bare") +
                 (C.SkipHeader ? " --skip-header" : ""));
    TempDir Dir;
    const Bytes One = C.Headered ? D.Headered() : D.Bare;
    const Bytes Patch = PatchFor(C.Format, D.Bare, D.Changed);
    const std::string Name1 = Dir / "game.smc", Name2 = Dir / (std::string("tr.") + PatchExtension(C.Format));
    WriteFile(Name1, One);
    WriteFile(Name2, Patch);
    ComparisonState S;
    S.SkipPatchHeader = C.SkipHeader;
    FakePrompts P;
    ASSERT_TRUE(LoadAnsweringOk(S, P, Name1, Name2, 8)) << (P.Log.empty() ? "" : P.Log[0].Text);
    EXPECT_EQ(S.PatchHeader, C.HeaderSkipped);
    EXPECT_FALSE(S.PatchForAnotherFile);
    const Bytes Want = C.HeaderSkipped > 0 ? Cat({D.Header, D.Changed})
                                           : ApplyPatch(C.Format, One, Patch);
    EXPECT_EQ(File2Bytes(S), Padded(Want, One.size()));
    if (C.HeaderSkipped > 0) {
      EXPECT_EQ(S.Ranges[0].Start, 512);
    }
    UnloadAnsweringYes(S, P);
    EXPECT_EQ(ReadFile(Name1), One);
  }
}

TEST(CopierHeader, AFile1ShorterThanTheHeaderIsRefused) {
  TempDir Dir;
  WriteFile(Dir / "a.bin", Bytes(100, 1));
  WriteFile(Dir / "b.ips", PatchOf(PatchFormat::Ips, Bytes(100, 1), Bytes(100, 2)));
  ComparisonState S;
  S.SkipPatchHeader = true;
  FakePrompts P;
  EXPECT_FALSE(LoadAnsweringOk(S, P, Dir / "a.bin", Dir / "b.ips", 8));
  ASSERT_EQ(P.Log.size(), 1u);
  EXPECT_NE(P.Log[0].Text.find("короче заголовка"), std::string::npos) << P.Log[0].Text;
  EXPECT_FALSE(S.File1.IsOpen());
}

// The window's question names what the patch expects and what file 1 is; No (Esc and
// the close box too) opens nothing; Yes opens the patch's changes on this file.
TEST(NearMiss, TheQuestionNamesBothFilesAndOnlyYesOpens) {
  const Dump D = MakeDump();
  Bytes Other = D.Bare;
  Other[3000] ^= 1;  // a bad dump of the same game
  for (PatchFormat F : {PatchFormat::Bps, PatchFormat::Ups}) {
    SCOPED_TRACE(PatchFormatName(F));
    TempDir Dir;
    const std::string Name1 = Dir / "bad.bin", Name2 = Dir / (std::string("tr.") + PatchExtension(F));
    WriteFile(Name1, Other);
    WriteFile(Name2, PatchFor(F, D.Bare, D.Changed));
    {
      ComparisonState S;
      FakePrompts P;
      P.Answers = {mrNo};
      EXPECT_FALSE(ScanDifferences(S, P, Name1, Name2, 8));
      ASSERT_EQ(P.Log.size(), 1u);
      const FakePrompts::Entry& Asked = P.Log[0];
      EXPECT_TRUE(Asked.Question);
      EXPECT_EQ(Asked.Buttons, TMsgDlgButtons::YesNoDefaultNo);
      for (const std::string& Part :
           {Name1, Name2, std::string("ждёт файл длиной 8192 байт, CRC32 ") + IntToHex(Crc(D.Bare), 8),
            std::string("у файла 1 длина 8192 байт, CRC32 ") + IntToHex(Crc(Other), 8),
            std::string("всё равно?")})
        EXPECT_NE(Asked.Text.find(Part), std::string::npos) << Part << "\n" << Asked.Text;
      EXPECT_FALSE(S.File1.IsOpen());
      EXPECT_FALSE(S.File2.IsOpen());
      EXPECT_EQ(ReadFile(Name1), Other);
    }
    ComparisonState S;
    FakePrompts P;
    P.Answers = {mrYes, mrOk};  // Yes, then the lengths differ: extend file 1
    ASSERT_TRUE(ScanDifferences(S, P, Name1, Name2, 8));
    EXPECT_TRUE(S.PatchForAnotherFile);
    Bytes Want = D.Changed;
    Want[3000] ^= 1;  // what the patch left alone stays this file's
    EXPECT_EQ(File2Bytes(S), Want);
    UnloadAnsweringYes(S, P);
    EXPECT_EQ(ReadFile(Name1), Other);

    // --ignore-checksum: no question.
    ComparisonState Quiet;
    Quiet.IgnorePatchChecksum = true;
    FakePrompts Q;
    ASSERT_TRUE(LoadAnsweringOk(Quiet, Q, Name1, Name2, 8));
    EXPECT_EQ(Q.Log.size(), 1u);  // the length question alone
    EXPECT_TRUE(Quiet.PatchForAnotherFile);
    UnloadAnsweringYes(Quiet, Q);
  }
}

// A headered bad dump of the image a patch was made for: the message and the opening
// anyway take file 1 past its header, asked to or not.
TEST(NearMiss, AHeaderedBadDumpIsComparedPastItsHeader) {
  const Dump D = MakeDump();
  Bytes Other = D.Headered();
  Other[4000] ^= 1;
  TempDir Dir;
  WriteFile(Dir / "a.smc", Other);
  WriteFile(Dir / "b.bps", PatchFor(PatchFormat::Bps, D.Bare, D.Changed));
  for (bool Skip : {false, true}) {
    ComparisonState S;
    S.SkipPatchHeader = Skip;
    FakePrompts P;
    P.Answers = {mrNo};
    EXPECT_FALSE(ScanDifferences(S, P, Dir / "a.smc", Dir / "b.bps", 8));
    ASSERT_EQ(P.Log.size(), 1u);
    EXPECT_NE(P.Log[0].Text.find("без заголовка копировщика (512 байт) длина 8192 байт"), std::string::npos)
        << P.Log[0].Text;
  }
  ComparisonState S;
  FakePrompts P;
  P.Answers = {mrYes, mrOk};
  ASSERT_TRUE(ScanDifferences(S, P, Dir / "a.smc", Dir / "b.bps", 8));
  EXPECT_EQ(S.PatchHeader, 512);
  EXPECT_TRUE(S.PatchForAnotherFile);
  Bytes Want = Cat({D.Header, D.Changed});
  Want[4000] ^= 1;
  EXPECT_EQ(File2Bytes(S), Want);
  UnloadAnsweringYes(S, P);
}

}  // namespace
}  // namespace mirvanta::test
