/*
 * Writes RFC 3284 integers and LZMA-compresses a VCDIFF window's three sections for xdelta3.
 * Secondary holds one xz encoder each for data, instructions and addresses, built only when
 * switched on. Pack sends each section of at least 16 bytes through its own stream, replacing it
 * with its length and the flushed output and setting that section's delta bit. The streams carry
 * over from window to window, so Pack must see the windows in order.
 */
#include "VcdiffSections.h"

#include <lzma.h>

#include <stdexcept>

#include "PatchSupport.h"

namespace mirvanta::vcdiff {

namespace {
// Less than this stays plain: xdelta3 leaves its tiny sections alone too.
constexpr std::size_t kMinSection = 16;
// Below this much data and instructions a plain patch is as small.
constexpr Pos kWorthIt = Pos{4} << 10;
// Fast, and a dictionary a window's sections mostly fit in, at little memory.
constexpr std::uint32_t kPreset = 2;
constexpr std::uint32_t kDictionary = std::uint32_t{1} << 20;
}  // namespace

void PutSize(std::vector<std::uint8_t>& Out, std::uint64_t Value) {
  std::uint8_t B[10];
  int N = 0;
  // The low group goes first, without a flag, and the bytes come out reversed: 300 stores 0x2C and
  // then 0x82, and writes 0x82 0x2C.
  B[N++] = static_cast<std::uint8_t>(Value & 0x7F);
  while (Value >>= 7) B[N++] = static_cast<std::uint8_t>(0x80 | (Value & 0x7F));
  while (N > 0) Out.push_back(B[--N]);
}

struct Secondary::Stream {
  lzma_stream Z = LZMA_STREAM_INIT;
  Stream() {
    lzma_options_lzma Options;
    if (lzma_lzma_preset(&Options, kPreset)) throw std::runtime_error("lzma preset");
    Options.dict_size = kDictionary;
    lzma_filter Filters[2] = {{LZMA_FILTER_LZMA2, &Options}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_stream_encoder(&Z, Filters, LZMA_CHECK_NONE) != LZMA_OK) throw std::bad_alloc();
  }
  ~Stream() { lzma_end(&Z); }
  // The section's length, then what the stream gives for it, flushed.
  void Pack(std::vector<std::uint8_t>& Section) {
    std::vector<std::uint8_t> Out;
    PutSize(Out, Section.size());
    const std::size_t Head = Out.size();
    // Room for the section plus an eighth and 1 KiB; if that still fills, the loop doubles the
    // buffer.
    Out.resize(Head + Section.size() + Section.size() / 8 + 1024);
    Z.next_in = Section.data();
    Z.avail_in = Section.size();
    Z.next_out = Out.data() + Head;
    Z.avail_out = Out.size() - Head;
    for (;;) {
      const lzma_ret R = lzma_code(&Z, LZMA_SYNC_FLUSH);
      // With LZMA_SYNC_FLUSH, liblzma gives LZMA_STREAM_END once the flush is complete.
      if (R == LZMA_STREAM_END) break;
      if (R == LZMA_MEM_ERROR) throw std::bad_alloc();
      if (R != LZMA_OK) throw std::runtime_error("lzma");
      if (Z.avail_out == 0) {
        const std::size_t Used = Out.size();
        Out.resize(Used * 2);
        Z.next_out = Out.data() + Used;
        Z.avail_out = Out.size() - Used;
      }
    }
    // Drops the unused tail.
    Out.resize(Out.size() - Z.avail_out);
    Section.swap(Out);
  }
};

bool Secondary::WorthIt(const PatchInput& In) {
  Pos Data = In.TargetLength() > In.SourceLength() ? In.TargetLength() - In.SourceLength() : 0;
  // Each span is counted with 8 bytes more. 1 KiB of growth plus three 1000-byte spans makes 4048,
  // under 4 KiB, so that patch stays plain.
  for (const ByteRange& R : In.Spans) Data += R.Length + 8;
  return Data >= kWorthIt;
}

Secondary::Secondary(bool On) {
  // On() tests Streams[0], so all three are made or none.
  if (On)
    for (auto& S : Streams) S = std::make_unique<Stream>();
}

Secondary::~Secondary() = default;

void Secondary::Pack(std::vector<std::uint8_t>& Data, std::vector<std::uint8_t>& Inst,
                     std::vector<std::uint8_t>& Addr, std::uint8_t& Delta) {
  Delta = 0;
  if (!On()) return;
  std::vector<std::uint8_t>* Sections[3] = {&Data, &Inst, &Addr};
  for (int i = 0; i < 3; ++i)
    if (Sections[i]->size() >= kMinSection) {
      Streams[i]->Pack(*Sections[i]);
      // Bit 0 is data, bit 1 instructions, bit 2 addresses.
      Delta |= static_cast<std::uint8_t>(1 << i);
    }
}

}  // namespace mirvanta::vcdiff
