// PPF 1.0, 2.0 and 3.0 read from hand-made patches, refused when malformed or made for
// another file, and PPF3 written and read back.
#include <random>

#include "IndependentApply.h"
#include "PatchTestSupport.h"

namespace mirvanta::test {
namespace {

// The block checks here are 1024 bytes at 0x9320 (BIN) and 0x80A0 (GI). 0x9320 + 0x400 = 0x9720
// stays below this length.
constexpr Pos kSourceLength = 0x9800;  // past both block checks

// Byte i is i*7+3 modulo 256. Since 7 is odd, each 256-byte stretch holds every value once.
Bytes SourceBytes() {
  Bytes B(kSourceLength);
  for (std::size_t i = 0; i < B.size(); ++i) B[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return B;
}

// The low N bytes of V, least significant first. Bits past 8*N are dropped.
Bytes Le(std::uint64_t V, int N) {
  Bytes Out;
  for (int i = 0; i < N; ++i) Out.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
  return Out;
}

// The description field is always 50 bytes: shorter text is padded with spaces and longer text is
// cut. The expected descriptions show that the reader drops the padding.
Bytes Description(const char* Text) {
  Bytes D = test::Text(Text);
  D.resize(50, ' ');
  return D;
}

struct Record {
  std::uint64_t Offset;
  Bytes Data, Undo;
};

// Each record is the offset in OffsetBytes little-endian bytes, a one-byte length, the data, and
// then the undo bytes when Undo is set. The length byte keeps only the low 8 bits of Data's size.
Bytes Records(const std::vector<Record>& Rs, int OffsetBytes, bool Undo) {
  Bytes Out;
  for (const Record& R : Rs) {
    Out = Cat({Out, Le(R.Offset, OffsetBytes), {static_cast<std::uint8_t>(R.Data.size())}, R.Data});
    if (Undo) Out = Cat({Out, R.Undo});
  }
  return Out;
}

// A FILE_ID.DIZ block: start marker, text, end marker, then the text's length in LengthBytes.
Bytes Diz(const char* Text, int LengthBytes) {
  const Bytes T = test::Text(Text);
  return Cat({test::Text("@BEGIN_FILE_ID.DIZ"), T, test::Text("@END_FILE_ID.DIZ"), Le(T.size(), LengthBytes)});
}

// The first N bytes of B; N must not exceed B's size.
Bytes Cut(const Bytes& B, std::size_t N) { return Bytes(B.begin(), B.begin() + static_cast<std::ptrdiff_t>(N)); }

// The 1024 bytes a block check compares. At + 1024 must lie within Source.
Bytes BlockOf(const Bytes& Source, Pos At) {
  return Bytes(Source.begin() + At, Source.begin() + At + 1024);
}

// The PPF1 header is 56 bytes (magic, a zero byte, description), and its records carry 4-byte
// offsets.
Bytes Ppf1(const char* Desc, const std::vector<Record>& Rs) {
  return Cat({Text("PPF10"), {0}, Description(Desc), Records(Rs, 4, false)});
}
// PPF2 adds the 4-byte file size and a 1024-byte block after the description, giving 1084 header
// bytes before the records. Tail follows the records.
Bytes Ppf2(const char* Desc, std::uint32_t Size, const Bytes& Block, const std::vector<Record>& Rs, const Bytes& Tail = {}) {
  return Cat({Text("PPF20"), {1}, Description(Desc), Le(Size, 4), Block, Records(Rs, 4, false), Tail});
}
// Image 0 BIN, 1 GI; an empty Block turns the block check off.
Bytes Ppf3(const char* Desc, std::uint8_t Image, const Bytes& Block, bool Undo, const std::vector<Record>& Rs,
           const Bytes& Tail = {}) {
  // Bytes 56 to 59 are the image type, the block-check flag (set when Block is non-empty), the
  // undo flag and a zero. Records carry 8-byte offsets, so the header without a block is 60 bytes.
  return Cat({Text("PPF30"), {2}, Description(Desc),
              {Image, static_cast<std::uint8_t>(!Block.empty()), static_cast<std::uint8_t>(Undo), 0}, Block,
              Records(Rs, 8, Undo), Tail});
}

// Applies a PPF patch from Source into memory, capped at Max bytes. IgnoreChecksum lets a patch
// made for another file be applied anyway. Result is assigned only when no exception is thrown.
PatchApplied Apply(const Bytes& Patch, const Bytes& Source, Bytes& Result, bool IgnoreChecksum = false,
                   Pos Max = kMemoryTargetLimit) {
  MemoryTarget To;
  PatchOptions Options;
  Options.IgnoreSourceChecksum = IgnoreChecksum;
  const SpanSource From(Source);
  const PatchApplied A = ApplyPatchTo(PatchFormat::Ppf, Patch, From, To, Max, Options);
  Result = std::move(To.Data);
  return A;
}

TEST(PpfRead, HandMadePatchesGiveTheirBytesAndDescriptions) {
  const Bytes Source = SourceBytes();
  const Pos End = kSourceLength;
  // The DIZ cases show the reader's rules. The DIZ text is joined to the description with a
  // newline, CRLF becomes LF, a trailing newline is dropped, leading spaces stay and the 0x01 byte
  // is removed. In the last case the stated length of 200 is wrong, yet the text between the
  // markers is still used.
  struct Case {
    const char* Name;
    Bytes Patch;
    std::vector<std::pair<Pos, Bytes>> Changes;  // what the result holds where
    Pos Length;
    std::string Description;
  } Cases[] = {
      {"PPF1, a record past the end extends with zeros",
       Ppf1("Ppf one", {{2, {0xAA, 0xBB}, {}}, {static_cast<std::uint64_t>(End + 3), {0xCC}, {}}}),
       {{2, {0xAA, 0xBB}}, {End, {0, 0, 0, 0xCC}}}, End + 4, "Ppf one"},
      {"PPF2 with its size, block and a FILE_ID.DIZ",
       Ppf2("Two", static_cast<std::uint32_t>(End), BlockOf(Source, 0x9320), {{0x9321, {1, 2, 3}, {}}},
            Diz("Line one\r\n  Line two\r\n", 4)),
       {{0x9321, {1, 2, 3}}}, End, "Two\nLine one\n  Line two"},
      {"PPF3 BIN, undo data, a 64-bit offset within reach, DIZ with a 2-byte length",
       Ppf3("Three", 0, {}, true, {{0x10, {9, 9}, {Source[0x10], Source[0x11]}}, {0x9801, {7}, {0}}},
            Diz("Hi", 2)),
       {{0x10, {9, 9}}, {0x9800, {0, 7}}}, 0x9802, "Three\nHi"},
      {"PPF3 GI with the block check at 80A0, and a record of no bytes",
       Ppf3("", 1, BlockOf(Source, 0x80A0), false, {{0x400, {}, {}}, {0, {5}, {}}}), {{0, {5}}}, End, ""},
      {"PPF3 whose DIZ length lies: the text is found all the same",
       Ppf3("D\xC3\xA9j\xC3\xA0", 0, {}, false, {{1, {4}, {}}},
            Cat({Text("@BEGIN_FILE_ID.DIZ"), Text("x\x01y"), Text("@END_FILE_ID.DIZ"), Le(200, 2)})),
       {{1, {4}}}, End, "D\xC3\xA9j\xC3\xA0\nxy"},
  };
  for (const Case& C : Cases) {
    // The expected result is the source zero-extended or cut to Length, with each change copied
    // in. Case one, for example, gives 0x9804 bytes, with AA BB at 2 and CC at 0x9803.
    Bytes Want = Source;
    Want.resize(static_cast<std::size_t>(C.Length), 0);
    for (const auto& [At, Bytes_] : C.Changes) std::copy(Bytes_.begin(), Bytes_.end(), Want.begin() + At);
    Bytes Got;
    PatchApplied A;
    // A refusal is reported for its own case, so the remaining cases still run.
    try {
      A = Apply(C.Patch, Source, Got);
    } catch (const EPatchError& e) {
      ADD_FAILURE() << C.Name << ": " << e.what();
      continue;
    }
    EXPECT_EQ(Got, Want) << C.Name;
    EXPECT_EQ(A.Description, C.Description) << C.Name;
    // None of these patches should run backwards or be flagged as made for another file.
    EXPECT_FALSE(A.Reversed || A.ForAnotherFile) << C.Name;
    // The same bytes must come from independent::Ppf, so the reader is checked against separate
    // code.
    EXPECT_EQ(independent::Ppf(Source, C.Patch), Want) << C.Name;
  }
}

// The extension matches in any case. Content needs all five magic bytes, and PPF40 is refused.
TEST(PpfRead, DetectedByNameAndMagic) {
  EXPECT_EQ(PatchFormatOfName("/a/Game.PPF"), PatchFormat::Ppf);
  for (const char* Magic : {"PPF10", "PPF20", "PPF30"}) EXPECT_EQ(PatchFormatOfContent(reinterpret_cast<const std::uint8_t*>(Magic), 5), PatchFormat::Ppf);
  EXPECT_FALSE(PatchFormatOfContent(reinterpret_cast<const std::uint8_t*>("PPF40"), 5));
  EXPECT_FALSE(PatchFormatOfContent(reinterpret_cast<const std::uint8_t*>("PPF3"), 4));
}

TEST(PpfRead, UndoDataTakesBackAPatchFile1AlreadyHolds) {
  const Bytes Original = SourceBytes();
  // Two records whose undo bytes equal the original. The one at 0x9320 lies inside the checked
  // block.
  const Bytes Patch = Ppf3("", 0, BlockOf(Original, 0x9320), true,
                           {{0x9320, {0xEE, 0xEF}, {Original[0x9320], Original[0x9321]}}, {5, {1}, {Original[5]}}});
  Bytes Patched;
  // The forward pass writes EE EF at 0x9320 and 1 at offset 5.
  Apply(Patch, Original, Patched);
  Bytes Back;
  // The block check no longer holds on the patched file; the undo data names it.
  const PatchApplied A = Apply(Patch, Patched, Back);
  EXPECT_TRUE(A.Reversed);
  EXPECT_EQ(Back, Original);
  // Only partly there: applied forwards (the block still matches here).
  Bytes Half = Original;
  Half[5] = 1;
  EXPECT_FALSE(Apply(Patch, Half, Back).Reversed);
  // Byte 5 already holds 1, so rewriting it leaves Half equal to Patched.
  EXPECT_EQ(Back, Patched);
}

TEST(PpfRead, MadeForAnotherFileIsNamedAndPassable) {
  const Bytes Source = SourceBytes();
  // A block one bit off at byte 100, so the check fails while the size still matches.
  Bytes OtherBlock = BlockOf(Source, 0x9320);
  OtherBlock[100] ^= 1;
  // In the last case the 0x8000-byte file ends before 0x80A0, so a block that cannot be read
  // counts as a mismatch.
  struct Case {
    const char* Name;
    Bytes Patch, Source;
    const char* Said;
  } Cases[] = {
      {"PPF2 size", Ppf2("", 0x9801, BlockOf(Source, 0x9320), {{0, {1}, {}}}), Source, "9800, а патч ждёт 9801"},
      {"PPF2 block", Ppf2("", 0x9800, OtherBlock, {{0, {1}, {}}}), Source, "9320"},
      {"PPF3 block", Ppf3("", 0, OtherBlock, false, {{0, {1}, {}}}), Source, "9320"},
      {"PPF3 block past file 1's end", Ppf3("", 1, BlockOf(Source, 0x80A0), false, {{0, {1}, {}}}),
       Bytes(Source.begin(), Source.begin() + 0x8000), "80A0"},
  };
  // Each patch is first refused with EPatchForAnotherFile, whose message must carry the given
  // fragment. It is then applied again with the checksum ignored.
  for (const Case& C : Cases) {
    Bytes Got;
    try {
      Apply(C.Patch, C.Source, Got);
      ADD_FAILURE() << C.Name;
    } catch (const EPatchForAnotherFile& e) {
      EXPECT_NE(std::string(e.what()).find(C.Said), std::string::npos) << C.Name << ": " << e.what();
    }
    const PatchApplied A = Apply(C.Patch, C.Source, Got, true);
    EXPECT_TRUE(A.ForAnotherFile) << C.Name;
    // Every patch in these cases writes 1 at offset 0, so this shows the records were applied.
    EXPECT_EQ(Got[0], 1) << C.Name;
  }
}

TEST(PpfRead, MalformedPatchesAreRefused) {
  const Bytes Source = SourceBytes();
  // Good has one two-byte record with two undo bytes, so dropping its last byte leaves the undo
  // data short.
  const Bytes Good = Ppf3("", 0, {}, true, {{0, {1, 2}, {3, 4}}});
  // The header cuts keep 40 of 56 PPF1 bytes, 500 of 1084 PPF2 bytes and 58 of 60 PPF3 bytes. The
  // 100-byte block leaves the 1024-byte check short. Three record bytes are fewer than an 8-byte
  // offset.
  struct Case {
    const char* Name;
    Bytes Patch;
    bool TooLarge;  // EResultTooLarge rather than a plain refusal
  } Cases[] = {
      {"no magic", Text("PPF40 and more"), false},
      {"three bytes", Text("PPF"), false},
      {"PPF1 header cut", Cut(Ppf1("", {}), 40), false},
      {"PPF2 header cut in its block", Cut(Ppf2("", 0x9800, BlockOf(Source, 0x9320), {}), 500), false},
      {"PPF3 header cut", Cut(Good, 58), false},
      {"PPF3 with block check, header cut", Ppf3("", 0, Bytes(100, 0), false, {}), false},
      {"record head cut", Cat({Ppf3("", 0, {}, false, {}), Bytes{1, 0, 0}}), false},
      {"record data past the end", Bytes(Good.begin(), Good.end() - 1), false},
      {"offset near 2^64", Ppf3("", 0, {}, false, {{~std::uint64_t{0} - 3, {1}, {}}}), false},
      {"offset 2^62", Ppf3("", 0, {}, false, {{std::uint64_t{1} << 62, {1}, {}}}), true},
      {"offset 1 TiB", Ppf3("", 0, {}, false, {{std::uint64_t{1} << 40, {1}, {}}}), true},
      {"unknown image type", [] { Bytes P = Ppf3("", 0, {}, false, {}); P[56] = 2; return P; }(), false},
      {"undo flag not 0 or 1", [] { Bytes P = Ppf3("", 0, {}, false, {}); P[58] = 9; return P; }(), false},
      {"DIZ end without its start", Cat({Ppf3("", 0, {}, false, {{0, {1}, {}}}), Text("@END_FILE_ID.DIZ"), Le(3, 2)}),
       false},
  };
  // kNoLengthLimit lifts the caller's cap. EResultTooLarge is caught before EPatchError so the two
  // outcomes are told apart.
  for (const Case& C : Cases) {
    Bytes Got;
    try {
      Apply(C.Patch, Source, Got, false, kNoLengthLimit);
      ADD_FAILURE() << C.Name << " applied";
    } catch (const EResultTooLarge&) {
      EXPECT_TRUE(C.TooLarge) << C.Name;
    } catch (const EPatchError& e) {
      EXPECT_FALSE(C.TooLarge) << C.Name << ": " << e.what();
    }
  }
}

TEST(PpfRead, MutatedPatchesAreAppliedOrRefusedNeverMore) {
  const Bytes Source = SourceBytes();
  const Bytes Seeds[] = {
      Ppf3("Seed", 0, BlockOf(Source, 0x9320), true, {{0, {1, 2}, {3, 4}}, {0x9810, {5}, {0}}}, Diz("abc", 2)),
      Ppf2("Seed", 0x9800, BlockOf(Source, 0x9320), {{7, {1, 2, 3}, {}}}, Diz("abc", 4)),
      Ppf1("Seed", {{7, {1, 2, 3}, {}}, {0x9900, {1}, {}}})};
  // The fixed seed makes the 3000 runs repeatable. Each run takes the seeds in turn and mutates
  // one 1 to 4 times by overwriting a byte, truncating, or inserting at a random position.
  std::mt19937 R(26);
  for (int i = 0; i < 3000; ++i) {
    Bytes P = Seeds[i % 3];
    for (int k = 1 + static_cast<int>(R() % 4); k > 0; --k) {
      const std::size_t At = R() % P.size();
      switch (R() % 3) {
        case 0: P[At] = static_cast<std::uint8_t>(R()); break;
        case 1: P.resize(At); break;
        default: P.insert(P.begin() + static_cast<std::ptrdiff_t>(At), static_cast<std::uint8_t>(R())); break;
      }
      // An empty patch would make R() % P.size() divide by zero on the next mutation.
      if (P.empty()) break;
    }
    Bytes Got;
    try {
      // Even runs ignore the source checksum so that mutated checks still reach the records. The 1
      // MiB cap bounds what a corrupt offset can produce. Any exception other than EPatchError
      // escapes and fails the test.
      Apply(P, Source, Got, i % 2 == 0, Pos{1} << 20);
      EXPECT_LE(Got.size(), std::size_t{1} << 20);
    } catch (const EPatchError&) {
    }
  }
}

TEST(PpfWrite, PairsComeBackThroughBothReaders) {
  Bytes Source = SourceBytes();
  // Cut to 5000 bytes, below both block-check positions.
  Source.resize(5000);
  // A target built as Source zero-extended or cut to Length, with each change copied in at its
  // offset.
  const auto With = [&](std::initializer_list<std::pair<std::size_t, Bytes>> Changes, std::size_t Length) {
    Bytes T = Source;
    T.resize(Length, 0);
    for (const auto& [At, B] : Changes) std::copy(B.begin(), B.end(), T.begin() + static_cast<std::ptrdiff_t>(At));
    return T;
  };
  const struct Case {
    const char* Name;
    Bytes Source, Target;
  } Cases[] = {
      {"equal", Source, Source},
      {"first and last byte", Source, With({{0, {0}}, {4999, {1}}}, 5000)},
      {"a span of 1000 bytes", Source, With({{100, Bytes(1000, 0x5A)}}, 5000)},
      {"grown with data", Source, With({{4998, Bytes(600, 0x11)}}, 5598)},
      {"grown with zeros, a byte at the very end", Source, With({{5999, {0}}}, 6000)},
      {"grown with zeros between data", Source, With({{6000, {1}}, {9000, {2}}}, 12000)},
      {"from nothing", {}, Bytes(300, 0xC3)},
  };
  for (const Case& C : Cases) {
    // Spans come from a plain byte compare. The patch is read back both by the library and by
    // independent::Ppf.
    const Bytes Patch = Written(PatchFormat::Ppf, InputOf(C.Source, C.Target));
    EXPECT_EQ(ApplyPatch(PatchFormat::Ppf, C.Source, Patch), C.Target) << C.Name;
    EXPECT_EQ(independent::Ppf(C.Source, Patch), C.Target) << C.Name;
    // Undo data of every record: the reader takes the target back to the source,
    // within the source's length.
    if (C.Target.size() == C.Source.size() && C.Target != C.Source) {
      Bytes Back;
      EXPECT_TRUE(Apply(Patch, C.Target, Back).Reversed) << C.Name;
      EXPECT_EQ(Back, C.Source) << C.Name;
    }
  }
  // Zeros past the end are left to the extension.
  EXPECT_LT(Written(PatchFormat::Ppf, InputOf(Source, With({{5999, {0}}}, 6000))).size(), 100u);
}

TEST(PpfWrite, AShorterTargetIsRefusedBeforeAnyByte) {
  // The refusal must come before the sink is ever called, so no partial patch reaches the output.
  // Its message must contain "32".
  const Bytes Source(100, 1), Target(50, 1);
  bool Wrote = false;
  try {
    WritePatch(PatchFormat::Ppf, InputOf(Source, Target), [&](const std::uint8_t*, std::size_t) { Wrote = true; });
    ADD_FAILURE();
  } catch (const EPatchError& e) {
    EXPECT_NE(std::string(e.what()).find("32"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Wrote);
}

}  // namespace
}  // namespace mirvanta::test
