// IPS: the layout byte for byte, the "EOF" offset, record splitting, the 24-bit
// limits, and the reader's handling of what other writers produce.
#include "PatchTestSupport.h"

namespace mirvanta::test {
namespace {

constexpr Pos kEofOffset = 0x454F46;

struct Record {
  Pos Offset, Size;
  bool operator==(const Record&) const = default;
};
std::ostream& operator<<(std::ostream& O, const Record& R) {
  return O << std::hex << "{" << R.Offset << ", " << R.Size << "}";
}

// The records of a patch made without runs, and the truncation length (-1: none).
std::vector<Record> RecordsOf(const Bytes& P, Pos* Truncation = nullptr) {
  std::vector<Record> Out;
  std::size_t At = 5;
  auto Take = [&](int N) {
    Pos V = 0;
    for (int i = 0; i < N; ++i) V = V << 8 | P.at(At++);
    return V;
  };
  while (!(P.at(At) == 'E' && P.at(At + 1) == 'O' && P.at(At + 2) == 'F')) {
    const Pos Offset = Take(3), Size = Take(2);
    EXPECT_GT(Size, 0);
    Out.push_back({Offset, Size});
    At += static_cast<std::size_t>(Size);
  }
  At += 3;
  if (Truncation) *Truncation = At == P.size() ? -1 : Take(3);
  EXPECT_EQ(At, P.size());
  return Out;
}

// A pair too large to keep: the target's byte at p is p's low byte, the source's its
// complement, so that any span read gives known bytes.
PatchInput Synthetic(Pos SourceLength, Pos TargetLength, std::vector<ByteRange> Spans) {
  PatchInput In;
  In.Source = std::make_shared<FakeSource>(SourceLength, [](Pos At, std::uint8_t* Out, Pos N) {
    for (Pos i = 0; i < N; ++i) Out[i] = static_cast<std::uint8_t>(~(At + i));
  });
  In.Target = std::make_shared<FakeSource>(TargetLength, [](Pos At, std::uint8_t* Out, Pos N) {
    for (Pos i = 0; i < N; ++i) Out[i] = static_cast<std::uint8_t>(At + i);
  });
  In.Spans = std::move(Spans);
  return In;
}

TEST(Ips, LayoutByteForByte) {
  const Bytes Source = Text("0123456789");
  // Two changes and a longer target whose tail is zero bytes: the tail is data too,
  // or a patcher could not make the file long enough.
  const Bytes Longer = Cat({Text("0a234bc789"), Bytes(3, 0)});
  EXPECT_EQ(Written(PatchFormat::Ips, InputOf(Source, Longer)),
            Cat({Text("PATCH"),
                 {0x00, 0x00, 0x01, 0x00, 0x01, 'a'},
                 {0x00, 0x00, 0x05, 0x00, 0x02, 'b', 'c'},
                 {0x00, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x00, 0x00},
                 Text("EOF")}));
  // A shorter target: its length follows the end marker.
  const Bytes Shorter = Text("01x345");
  EXPECT_EQ(Written(PatchFormat::Ips, InputOf(Source, Shorter)),
            Cat({Text("PATCH"), {0x00, 0x00, 0x02, 0x00, 0x01, 'x'}, Text("EOF"), {0x00, 0x00, 0x06}}));
}

TEST(Ips, NoRecordStartsAtTheEndMarkersOffset) {
  struct Case {
    const char* What;
    Pos SourceLength, TargetLength;
    std::vector<ByteRange> Spans;
    std::vector<Record> Expected;
  };
  const Pos Max = 0xFFFF;
  const Case Cases[] = {
      {"a change there", kEofOffset + 10, kEofOffset + 10, {{kEofOffset, 1}}, {{kEofOffset - 1, 2}}},
      {"a split landing there", kEofOffset + 10, kEofOffset + 10, {{kEofOffset - Max, Max + 1}},
       {{kEofOffset - Max, Max}, {kEofOffset - 1, 2}}},
      {"a tail starting there", kEofOffset, kEofOffset + 4, {}, {{kEofOffset - 1, 5}}},
  };
  for (const Case& C : Cases) {
    // Real bytes, so that the patch is applied too; no runs, which would go out as RLE.
    Bytes Source(static_cast<std::size_t>(C.SourceLength), 0x11), Target(static_cast<std::size_t>(C.TargetLength), 0x11);
    const auto Changed = [&](Pos From, Pos To) {
      for (Pos i = From; i < To; ++i) Target[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x20 + i % 200);
    };
    for (auto [S, L] : C.Spans) Changed(S, S + L);
    Changed(std::min(C.SourceLength, C.TargetLength), C.TargetLength);
    const Bytes Patch = Written(PatchFormat::Ips, InputOf(Source, Target));
    EXPECT_EQ(RecordsOf(Patch), C.Expected) << C.What;
    EXPECT_EQ(ApplyIps(Source, Patch), Target) << C.What;
  }
}

TEST(Ips, RecordsHoldAtMost65535Bytes) {
  const Bytes Patch = Written(PatchFormat::Ips, Synthetic(200000, 200000, {{100, 2 * 65535 + 1}}));
  EXPECT_EQ(RecordsOf(Patch), (std::vector<Record>{{100, 65535}, {100 + 65535, 65535}, {100 + 2 * 65535, 1}}));
}

TEST(Ips, OffsetsPast16MiBAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* What;
    Pos SourceLength, TargetLength;
    std::vector<ByteRange> Spans;
    Pos RefusedAt;  // -1: the patch is made
  };
  const Pos Big = 0x2000000;
  const Case Cases[] = {
      {"a change at 16 MiB", Big, Big, {{0x1000000, 1}}, 0x1000000},
      {"a last record starting below 16 MiB", Big, Big, {{0xFFFFFF, 0xFFFF}}, -1},
      {"a stretch that needs a record past 16 MiB", Big, Big, {{0xFFFFFF, 0x10000}}, 0x1000000 + 0xFFFE},
      {"a tail ending past 16 MiB in one record", 0xFFFFF0, 0x1000010, {}, -1},
      {"a tail needing a record past 16 MiB", 0xFFFFF0, 0x1010000, {}, 0xFFFFF0 + 0xFFFF},
      {"a truncation to 16 MiB - 1", 0x1000000, 0xFFFFFF, {}, -1},
      {"a truncation to 16 MiB", 0x1000001, 0x1000000, {}, 0x1000000},
  };
  for (const Case& C : Cases) {
    bool Wrote = false;
    auto Run = [&] {
      WriteIps(Synthetic(C.SourceLength, C.TargetLength, C.Spans),
               [&](const std::uint8_t*, std::size_t) { Wrote = true; });
    };
    if (C.RefusedAt < 0) {
      EXPECT_NO_THROW(Run()) << C.What;
      continue;
    }
    try {
      Run();
      ADD_FAILURE() << C.What << ": no refusal";
    } catch (const EPatchError& E) {
      std::ostringstream Hex;
      Hex << std::uppercase << std::hex << C.RefusedAt;
      const std::string Message = E.what();
      EXPECT_NE(Message.find(Hex.str()), std::string::npos) << C.What << ": " << Message;
      EXPECT_NE(Message.find("Сохраните патч в формате BPS"), std::string::npos) << Message;
      EXPECT_FALSE(Wrote) << C.What;
    }
  }
  // The truncation case that fits ends with its length.
  Bytes Patch;
  WriteIps(Synthetic(0x1000000, 0xFFFFFF, {}), [&](const std::uint8_t* D, std::size_t N) {
    Patch.insert(Patch.end(), D, D + N);
  });
  EXPECT_EQ(Patch, Cat({Text("PATCH"), Text("EOF"), {0xFF, 0xFF, 0xFF}}));
}

// Runs of eight or more equal bytes go out as RLE records, shorter ones as data; a
// run never starts at the "EOF" offset.
TEST(Ips, RunsOfEightOrMoreAreRle) {
  Bytes Source(40, '.'), Target = Source;
  const std::string Changed = "ab" + std::string(8, 'z') + "cd" + std::string(7, 'y') + "e";
  std::copy(Changed.begin(), Changed.end(), Target.begin() + 4);
  const Bytes Expected = Cat({Text("PATCH"), {0x00, 0x00, 0x04, 0x00, 0x02, 'a', 'b'},
                              {0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x08, 'z'},
                              {0x00, 0x00, 0x0E, 0x00, 0x0A}, Text("cdyyyyyyye"), Text("EOF")});
  EXPECT_EQ(Written(PatchFormat::Ips, InputOf(Source, Target)), Expected);
  EXPECT_EQ(ApplyIps(Source, Expected), Target);

  // A run reaching the offset 0x454F46 from before it, and one starting there.
  for (Pos RunStart : {kEofOffset - 3, kEofOffset}) {
    Bytes Big(static_cast<std::size_t>(kEofOffset + 40), 0), Changed2 = Big;
    std::fill_n(Changed2.begin() + RunStart, 20, 0x77);
    Changed2[static_cast<std::size_t>(RunStart + 20)] = 0x01;
    EXPECT_EQ(ApplyIps(Big, Written(PatchFormat::Ips, InputOf(Big, Changed2))), Changed2) << RunStart;
  }
}

// Other writers use runs, write past the end and leave gaps; the reader takes them.
TEST(Ips, ReaderTakesRunsGapsAndTruncation) {
  const Bytes Source = Text("0123456789");
  const Bytes Patch = Cat({Text("PATCH"),
                           {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 'z'},   // run of 4 'z' at 2
                           {0x00, 0x00, 0x0C, 0x00, 0x02, 'x', 'y'},          // past the end, a gap
                           {0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x03, 'r'},   // a run over the end
                           Text("EOF")});
  EXPECT_EQ(ApplyIps(Source, Patch), Cat({Text("01zzzz67rrr"), Bytes{0}, Text("xy")}));
  EXPECT_EQ(ApplyIps(Source, Cat({Patch, {0x00, 0x00, 0x03}})), Text("01z"));
}

TEST(Ips, MalformedPatchesAreRefused) {
  const Bytes Source = Text("0123456789");
  const Bytes Cases[] = {
      Text("PATCx"),
      Text("PATCH"),                                           // no end marker
      Cat({Text("PATCH"), {0x00, 0x00, 0x01, 0x00, 0x05, 'a'}, Text("EOF")}),  // data cut short
      Cat({Text("PATCH"), {0x00, 0x00}}),
      Cat({Text("PATCH"), Text("EOF"), {0x00}}),               // neither nothing nor a length
  };
  for (const Bytes& P : Cases) EXPECT_THROW(ApplyIps(Source, P), EPatchError) << P.size();
}

}  // namespace
}  // namespace mirvanta::test
