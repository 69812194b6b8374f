// Hand-made VCDIFF windows: what xdelta3 never writes (target windows, the address
// caches' every mode, a copy running into its own output), and what a broken or
// hostile patch holds, each refused with a message, never a crash or a huge allocation.
#include <gtest/gtest.h>

#include <random>

#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"
#include "patches/Xdelta3.h"

namespace mirvanta::test {
namespace {

// A VCDIFF number: 7 bits a byte, high first, the high bit set on all but the last.
Bytes Vint(std::uint64_t V) {
  Bytes Out = {static_cast<std::uint8_t>(V & 0x7F)};
  while (V >>= 7) Out.insert(Out.begin(), static_cast<std::uint8_t>(0x80 | (V & 0x7F)));
  return Out;
}

struct Win {
  std::uint8_t Indicator = 0x01;  // VCD_SOURCE
  std::uint64_t SegmentLength = 0, SegmentAt = 0;
  Bytes Made;  // what the window makes: its length and Adler32
  Bytes Data, Inst, Addr;
  std::uint8_t Compressed = 0;
  std::uint64_t Length = ~std::uint64_t{0};  // else Made's length
  std::uint32_t AdlerXor = 0;                // spoils the sum
  std::uint64_t DataLength = ~std::uint64_t{0};
};

Bytes WindowBytes(const Win& W) {
  Bytes Out = {W.Indicator};
  if (W.Indicator & 0x03) Out = Cat({Out, Vint(W.SegmentLength), Vint(W.SegmentAt)});
  const std::uint64_t Length = W.Length != ~std::uint64_t{0} ? W.Length : W.Made.size();
  Bytes Delta = Cat({Vint(Length), {W.Compressed},
                     Vint(W.DataLength != ~std::uint64_t{0} ? W.DataLength : W.Data.size()),
                     Vint(W.Inst.size()), Vint(W.Addr.size())});
  if (W.Indicator & 0x04) {
    const auto Sum = static_cast<std::uint32_t>(adler32(1, W.Made.data(), static_cast<uInt>(W.Made.size()))) ^ W.AdlerXor;
    Delta = Cat({Delta, {static_cast<std::uint8_t>(Sum >> 24), static_cast<std::uint8_t>(Sum >> 16),
                         static_cast<std::uint8_t>(Sum >> 8), static_cast<std::uint8_t>(Sum)}});
  }
  Delta = Cat({Delta, W.Data, W.Inst, W.Addr});
  return Cat({Out, Vint(Delta.size()), Delta});
}

Bytes PatchOf(Bytes Header, std::initializer_list<Win> Windows) {
  Bytes Out = Cat({{0xD6, 0xC3, 0xC4, 0x00}, Header});
  for (const Win& W : Windows) Out = Cat({Out, WindowBytes(W)});
  return Out;
}

const Bytes kSource = Text("0123456789ABCDEF");

// "0123XY456789ABCDEF": a copy of 4, an add of 2, a copy of 12 from file 1.
Win FirstWindow() {
  Win W;
  W.Indicator = 0x05;  // VCD_SOURCE, VCD_ADLER32
  W.SegmentLength = 16;
  W.Made = Text("0123XY456789ABCDEF");
  W.Data = Text("XY");
  W.Inst = {20, 3, 28};  // COPY 4 mode 0, ADD 2, COPY 12 mode 0
  W.Addr = Cat({Vint(0), Vint(4)});
  return W;
}

// Copies from the first window's result through each kind of address: self, here
// (running into its own output), near (across the segment's end into the window) and
// same.
Win TargetWindow() {
  Win W;
  W.Indicator = 0x06;  // VCD_TARGET, VCD_ADLER32
  W.SegmentLength = 4;
  W.SegmentAt = 2;
  W.Made = Text("23XYZZZZZZZXY23ZZZZ");
  W.Data = Text("Z");
  W.Inst = {20, 2, 38, 52, 116};
  W.Addr = Cat({Vint(0), Vint(1), Vint(2), {8}});
  return W;
}

// Much the same over file 1's "2345", checked by xdelta3, which refuses a copy that
// runs from the segment into the window: the near copy takes 3 bytes from 1 + 0.
Win SourceWindow() {
  Win W = TargetWindow();
  W.Indicator = 0x05;  // VCD_SOURCE, VCD_ADLER32
  W.Made = Text("2345ZZZZZZZ345ZZZZ");
  W.Inst = {20, 2, 38, 51, 3, 116};
  W.Addr = Cat({Vint(0), Vint(1), Vint(1), {8}});
  return W;
}

TEST(VcdiffWindows, EveryAddressModeAndTargetWindows) {
  const Bytes First = Text("0123XY456789ABCDEF");
  const Bytes Patch = PatchOf({0}, {FirstWindow(), SourceWindow()});
  bool Ok = false;
  EXPECT_EQ(Xdelta3Apply(kSource, Patch, Ok), Cat({First, Text("2345ZZZZZZZ345ZZZZ")}));
  EXPECT_EQ(ApplyPatch(PatchFormat::Vcdiff, kSource, Patch), Cat({First, Text("2345ZZZZZZZ345ZZZZ")}));
  // xdelta3 does not read target windows ("VCD_TARGET not implemented"): by hand.
  EXPECT_EQ(ApplyPatch(PatchFormat::Vcdiff, kSource, PatchOf({0}, {FirstWindow(), TargetWindow()})),
            Cat({First, Text("23XYZZZZZZZXY23ZZZZ")}));
}

enum class Refusal { Malformed, AnotherFile, TooLarge };

struct Bad {
  const char* Name;
  Bytes Patch;
  Refusal Expected = Refusal::Malformed;
};

std::vector<Bad> BadPatches() {
  std::vector<Bad> Cases;
  const auto Add = [&](const char* Name, Bytes Patch, Refusal R = Refusal::Malformed) {
    Cases.push_back({Name, std::move(Patch), R});
  };
  const auto With = [](auto Change) {
    Win W = FirstWindow();
    Change(W);
    return W;
  };
  Add("no magic", Text("PATCH"));
  Add("version 1", {0xD6, 0xC3, 0xC4, 0x01, 0x00});
  Add("header indicator's unknown bit", PatchOf({0x08}, {}));
  Add("own code table", PatchOf({0x02, 0x00}, {}));
  Add("unknown secondary compressor", PatchOf({0x01, 7}, {FirstWindow()}));
  Add("application header past the end", PatchOf({0x04, 0x7F, 'a'}, {}));
  Add("window indicator's unknown bit", PatchOf({0}, {With([](Win& W) { W.Indicator |= 0x08; })}));
  Add("source and target at once", PatchOf({0}, {With([](Win& W) { W.Indicator |= 0x02; })}));
  Add("data section past the end", PatchOf({0}, {With([](Win& W) { W.DataLength = 1000; })}));
  Add("copy past the segment", PatchOf({0}, {With([](Win& W) { W.Addr = Cat({Vint(0), Vint(40)}); })}));
  Add("copy from the window's future", PatchOf({0}, {With([](Win& W) { W.Addr = Cat({Vint(16), Vint(4)}); })}));
  Add("instructions past the window", PatchOf({0}, {With([](Win& W) { W.Inst.push_back(2); })}));
  Add("window shorter than its instructions", PatchOf({0}, {With([](Win& W) { W.Length = 10; })}));
  Add("data left over", PatchOf({0}, {With([](Win& W) { W.Data = Text("XYZ"); })}));
  Add("huge window", PatchOf({0}, {With([](Win& W) { W.Length = std::uint64_t{1} << 40; })}));
  Add("huge source segment", PatchOf({0}, {With([](Win& W) { W.SegmentAt = ~std::uint64_t{0} >> 2; })}),
      Refusal::AnotherFile);
  Add("number of 70 bits", PatchOf({0}, {With([](Win& W) { W.Addr = Cat({Vint(0), Bytes(10, 0xFF), {1}}); })}));
  Add("target segment past what is made", PatchOf({0}, {With([](Win& W) { W.Indicator = 0x06; })}));
  Add("bad Adler32 of a window from file 1", PatchOf({0}, {With([](Win& W) { W.AdlerXor = 1; })}),
      Refusal::AnotherFile);
  Win Target = TargetWindow();
  Target.AdlerXor = 1;
  Add("bad Adler32 of a window from the target", PatchOf({0}, {FirstWindow(), Target}));
  Add("segment past file 1's end", PatchOf({0}, {With([](Win& W) { W.SegmentLength = 100; })}),
      Refusal::AnotherFile);
  Add("compressed without a compressor", PatchOf({0}, {With([](Win& W) { W.Compressed = 1; })}));
  // An add of two bytes whose data section is compressed, but by nothing valid.
  Win Garbage;
  Garbage.Indicator = 0x04;
  Garbage.Made = Text("XY");
  Garbage.Inst = {3};
  Garbage.Compressed = 1;
  Garbage.Data = Cat({Vint(2), Text("garbage!")});
  Add("LZMA garbage", PatchOf({0x01, 2}, {Garbage}));
  Garbage.Data = Cat({Vint(std::uint64_t{1} << 40), Text("garbage!")});
  Add("LZMA declaring a huge section", PatchOf({0x01, 2}, {Garbage}));
  Garbage.Data = Cat({Vint(2), Text("garbage!")});
  Add("DJW garbage", PatchOf({0x01, 1}, {Garbage}));
  // A run of 20 MiB out of a patch of a few bytes: more than such a patch honestly makes.
  Win Run;
  Run.Indicator = 0;
  Run.Length = 20 << 20;
  Run.Data = {0};
  Run.Inst = Cat({{0}, Vint(20 << 20)});
  Add("a result longer than honest", PatchOf({0}, {Run}), Refusal::TooLarge);
  return Cases;
}

TEST(VcdiffWindows, BrokenPatchesAreRefusedWithAMessage) {
  for (const Bad& B : BadPatches()) {
    SCOPED_TRACE(B.Name);
    try {
      ApplyPatch(PatchFormat::Vcdiff, kSource, B.Patch);
      ADD_FAILURE() << "applied";
    } catch (const EResultTooLarge& E) {
      EXPECT_EQ(B.Expected, Refusal::TooLarge) << E.what();
    } catch (const EPatchForAnotherFile& E) {
      EXPECT_EQ(B.Expected, Refusal::AnotherFile) << E.what();
    } catch (const EPatchError& E) {
      EXPECT_EQ(B.Expected, Refusal::Malformed) << E.what();
      EXPECT_GT(std::strlen(E.what()), 20u);
    }
  }
}

TEST(VcdiffWindows, EveryTruncationIsRefused) {
  const Bytes Patch = PatchOf({0x04, 0x03, 'b', '/', 'a'}, {FirstWindow(), TargetWindow()});
  for (std::size_t Length = 0; Length < Patch.size(); ++Length) {
    const Bytes Cut(Patch.begin(), Patch.begin() + static_cast<std::ptrdiff_t>(Length));
    // Cut between windows it is a shorter patch; anywhere else it is refused.
    try {
      const Bytes Result = ApplyPatch(PatchFormat::Vcdiff, kSource, Cut);
      EXPECT_TRUE(Result.empty() || Result == Text("0123XY456789ABCDEF")) << Length;
    } catch (const EPatchError&) {
    }
  }
  EXPECT_THROW(ApplyPatch(PatchFormat::Vcdiff, kSource, Bytes(Patch.begin(), Patch.begin() + 3)), EPatchError);
}

TEST(VcdiffWindows, APatchForAnotherFileOpensWhenAsked) {
  Bytes Other = kSource;
  Other[9] = '!';
  const Bytes Patch = PatchOf({0}, {FirstWindow(), TargetWindow()});
  EXPECT_THROW(ApplyPatch(PatchFormat::Vcdiff, Other, Patch), EPatchForAnotherFile);
  MemoryTarget To;
  PatchOptions Options;
  Options.IgnoreSourceChecksum = true;
  const SpanSource From(Other);
  const PatchApplied Applied = ApplyPatchTo(PatchFormat::Vcdiff, Patch, From, To, kMemoryTargetLimit, Options);
  EXPECT_TRUE(Applied.ForAnotherFile);
  EXPECT_EQ(To.Data, Text("0123XY45678!ABCDEF23XYZZZZZZZXY23ZZZZ"));
  // File 1 shorter than the window's segment: the missing bytes read as zeros.
  const Bytes Short = Text("0123456789");
  const SpanSource FromShort(Short);
  EXPECT_TRUE(ApplyPatchTo(PatchFormat::Vcdiff, Patch, FromShort, To, kMemoryTargetLimit, Options).ForAnotherFile);
  EXPECT_EQ(Bytes(To.Data.begin(), To.Data.begin() + 18), Cat({Text("0123XY456789"), Bytes(6, 0)}));
}

// Seeded mutations of real xdelta3 patches: each is applied or refused with
// EPatchError, within the bounds a patch of its length allows.
TEST(VcdiffWindows, MutatedPatchesNeverCrash) {
  std::mt19937 Random(26);
  Bytes Source(40000);
  for (std::size_t I = 0; I < Source.size(); ++I) Source[I] = static_cast<std::uint8_t>("abcdefgh"[Random() % 8]);
  Bytes Target = Source;
  for (std::size_t I = 5; I < Target.size(); I += 997) Target[I] = static_cast<std::uint8_t>(Random());
  for (const char* Secondary : {"lzma", "djw", "none"}) {
    SCOPED_TRACE(Secondary);
    const Bytes Patch = Xdelta3Patch(Source, Target, {"-S", Secondary, "-W", "16384"});
    ASSERT_FALSE(Patch.empty());
    int Applied = 0;
    for (int Round = 0; Round < 1500; ++Round) {
      Bytes M = Patch;
      for (int Changes = 1 + static_cast<int>(Random() % 3); Changes > 0; --Changes) {
        const std::size_t At = Random() % M.size();
        switch (Random() % 4) {
          case 0: M[At] ^= static_cast<std::uint8_t>(1u << (Random() % 8)); break;
          case 1: M[At] = static_cast<std::uint8_t>(Random()); break;
          case 2: M.erase(M.begin() + static_cast<std::ptrdiff_t>(At)); break;
          default: M.resize(std::max<std::size_t>(At, 4)); break;
        }
        if (M.empty()) M = Patch;
      }
      try {
        const Bytes Result = ApplyPatch(PatchFormat::Vcdiff, Source, M, Pos{64} << 20);
        EXPECT_LE(Result.size(), (16u << 20) + 1000 * M.size() + Source.size());
        ++Applied;
      } catch (const EPatchError&) {
      }
    }
    EXPECT_LT(Applied, 1500);
  }
}

}  // namespace
}  // namespace mirvanta::test
