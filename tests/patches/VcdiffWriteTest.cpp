// Every VCDIFF the writer makes is applied exactly by Debian's xdelta3 -d.
#include <random>

#include "IndependentApply.h"
#include "PatchTestSupport.h"

namespace mirvanta::test {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct Pair {
  const char* Name;
  Bytes Source, Target;
};

// Each pair starts from a 1 MiB random Base, except "from nothing", "both empty" and the 9 MiB
// pair.
std::vector<Pair> Pairs() {
  const Bytes Base = RandomBytes(kMiB, 1);
  std::vector<Pair> P;
  const auto Add = [&](const char* Name, Bytes Source, Bytes Target) { P.push_back({Name, std::move(Source), std::move(Target)}); };
  Add("equal", Base, Base);
  Add("both empty", {}, {});
  Add("from nothing", {}, RandomBytes(5000, 2));
  Add("to nothing", Base, {});
  {
    Bytes T = Base;
    // The first and last bytes change, and 3000 new bytes follow.
    T[0] ^= 1;
    T.back() ^= 1;
    const Bytes More = RandomBytes(3000, 3);
    T.insert(T.end(), More.begin(), More.end());
    Add("grown, first and last byte changed", Base, T);
  }
  Add("shrunk", Base, Bytes(Base.begin(), Base.begin() + 700000));
  {
    Bytes T = Base;
    std::mt19937 R(4);
    // 200 XORs at random places; an index drawn twice gets its byte back.
    for (int k = 0; k < 200; ++k) T[R() % T.size()] ^= 0x55;
    Add("sparse, bytes close and far apart", Base, T);
  }
  {
    Bytes T = Base;
    // Every even index below 200000 is inverted: 100000 changed bytes with one unchanged byte
    // between each pair.
    for (std::size_t i = 0; i < 200000; i += 2) T[i] ^= 0xFF;
    Add("dense: every other byte of 200 KB", Base, T);
  }
  {
    Bytes T = Base;
    // 8000 bytes of 0xFF, then 7 zeros at 9003..9009, then a tail of 100000 zeros.
    std::fill(T.begin() + 1000, T.begin() + 9000, 0xFF);
    std::fill(T.begin() + 9003, T.begin() + 9010, 0x00);
    T.resize(T.size() + 100000, 0);
    Add("runs, and a zero tail", Base, T);
  }
  {
    const Bytes Long = RandomBytes(9 * kMiB + 12345, 5);
    Bytes T = Long;
    for (std::size_t At : {std::size_t{0}, 8 * kMiB - 3, 8 * kMiB + 1, 9 * kMiB}) T[At] ^= 1;
    // This fill covers both changes near 8 MiB, so those bytes end up as 7. The XORs at 0 and 9
    // MiB remain.
    std::fill(T.begin() + 8 * kMiB - 100, T.begin() + 8 * kMiB + 100, 7);
    T.resize(T.size() + 9 * kMiB, 0x33);
    Add("longer than two windows, changes across the first boundary", Long, T);
  }
  return P;
}

TEST(VcdiffWrite, Xdelta3AppliesEveryPatchExactly) {
  for (const Pair& P : Pairs()) {
    // In is not const because its Spans are replaced for the second patch.
    PatchInput In = InputOf(P.Source, P.Target);
    const Bytes Patch = Written(PatchFormat::Vcdiff, In);
    // At least the four magic bytes and the header indicator.
    ASSERT_GE(Patch.size(), 5u) << P.Name;
    EXPECT_EQ(Bytes(Patch.begin(), Patch.begin() + 4), (Bytes{0xD6, 0xC3, 0xC4, 0x00})) << P.Name;
    try {
      EXPECT_EQ(independent::Xdelta3(P.Source, Patch), P.Target) << P.Name;
      // Spans coarser than the differences, reaching past the shorter file.
      In.Spans = {{0, static_cast<Pos>(std::max(P.Source.size(), P.Target.size())) + 5}};
      // A single span of the whole longer file plus 5 must still give exactly the target.
      EXPECT_EQ(independent::Xdelta3(P.Source, Written(PatchFormat::Vcdiff, In)), P.Target) << P.Name << ", one span";
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << P.Name << ": " << e.what();
    }
  }
}

TEST(VcdiffWrite, SmallChangesMakeASmallPatchAndLzmaOnlyWherePaid) {
  const Bytes Base = RandomBytes(4 * kMiB, 6);
  Bytes Few = Base;
  Few[12345] ^= 1;
  const Bytes Plain = Written(PatchFormat::Vcdiff, InputOf(Base, Few));
  // One flipped byte in 4 MiB must cost fewer than 60 bytes.
  EXPECT_LT(Plain.size(), 60u);
  // Byte 4 is the header indicator; 0 means no secondary compressor is named.
  EXPECT_EQ(Plain[4], 0) << "no secondary compression for a handful of bytes";

  // Many changes of a few bytes: the instructions and addresses compress well.
  Bytes Many = Base;
  // Changes fall at 1000, 2000 … 4194000: 4194 of them.
  for (std::size_t At = 1000; At < Many.size(); At += 1000) Many[At] ^= 0x20;
  const Bytes Packed = Written(PatchFormat::Vcdiff, InputOf(Base, Many));
  // Bit 0x01 of the header indicator announces a secondary compressor, and the next byte names it.
  EXPECT_EQ(Packed[4], 1) << "VCD_SECONDARY";
  EXPECT_EQ(Packed[5], 2) << "LZMA";
  EXPECT_EQ(independent::Xdelta3(Base, Packed), Many);
  // A change costs the byte, a COPY and an ADD: well under 6 bytes once packed.
  EXPECT_LT(Packed.size(), Many.size() / 1000 * 6);
}

}  // namespace
}  // namespace mirvanta::test
