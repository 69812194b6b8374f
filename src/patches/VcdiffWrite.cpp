// VCDIFF written for xdelta3 -d: a window per 8 MiB of the target, its source segment
// the source's bytes at the same position, instructions of the default code table
// with every address in VCD_SELF mode, and the window's Adler32.
#include <algorithm>

#include "PatchSupport.h"
#include "VcdiffFormat.h"
#include "VcdiffSections.h"

namespace mirvanta {

namespace {
using patch_detail::BufferedSink;
using vcdiff::PutSize;

// xdelta3 refuses windows past 16 MiB; its own default is this.
constexpr Pos kWindow = Pos{1} << 23;
// A shorter stretch of equal bytes between two that differ rides along in the ADD.
constexpr Pos kMinCopy = 8;
constexpr Pos kMinRun = 8;
using vcdiff::kMagic;
constexpr std::uint8_t kVcdSource = vcdiff::kSource, kVcdAdler32 = vcdiff::kAdler32;
constexpr std::uint8_t kVcdSecondary = vcdiff::kSecondary, kLzmaId = vcdiff::kLzma;

// The default code table's single instructions.
constexpr std::uint8_t kRun = 0, kAdd = 1, kCopySelf = 19;
constexpr Pos kAddSizes = 17, kCopyFirst = 4, kCopyLast = 18;

struct Sections {
  std::vector<std::uint8_t> Data, Inst, Addr;
  void Clear() {
    Data.clear();
    Inst.clear();
    Addr.clear();
  }
  void Add(const std::uint8_t* Bytes, Pos N) {
    if (N <= kAddSizes) {
      Inst.push_back(static_cast<std::uint8_t>(kAdd + N));
    } else {
      Inst.push_back(kAdd);
      PutSize(Inst, static_cast<std::uint64_t>(N));
    }
    Data.insert(Data.end(), Bytes, Bytes + N);
  }
  void Run(std::uint8_t Byte, Pos N) {
    Inst.push_back(kRun);
    PutSize(Inst, static_cast<std::uint64_t>(N));
    Data.push_back(Byte);
  }
  void Copy(Pos Address, Pos N) {
    if (N >= kCopyFirst && N <= kCopyLast) {
      Inst.push_back(static_cast<std::uint8_t>(kCopySelf + N - kCopyFirst + 1));
    } else {
      Inst.push_back(kCopySelf);
      PutSize(Inst, static_cast<std::uint64_t>(N));
    }
    PutSize(Addr, static_cast<std::uint64_t>(Address));
  }
  // Bytes of the target: ADDs, with runs of equal bytes as RUNs.
  void Literal(const std::uint8_t* Bytes, Pos N) {
    Pos Plain = 0;
    for (Pos At = 0; At < N;) {
      Pos Same = 1;
      while (At + Same < N && Bytes[At + Same] == Bytes[At]) ++Same;
      if (Same >= kMinRun) {
        if (At > Plain) Add(Bytes + Plain, At - Plain);
        Run(Bytes[At], Same);
        Plain = At + Same;
      }
      At += Same;
    }
    if (N > Plain) Add(Bytes + Plain, N - Plain);
  }
};

// The next stretch as its start and end; false when none is left.
bool NextStretch(patch_detail::DataStretches& Raw, Pos& Start, Pos& End) {
  ByteRange Stretch;
  if (!Raw.Next(Stretch)) return false;
  Start = Stretch.Start;
  End = Stretch.End();
  return true;
}

// The stretches to write as data, those closer than kMinCopy joined.
class Stretches {
 public:
  explicit Stretches(const PatchInput& In) : Raw(In) { Have = NextStretch(Raw, Start, End); }
  bool Have;
  Pos Start = 0, End = 0;
  void Pull() {
    Have = Have && NextStretch(Raw, Start, End);
  }
  // Joins the following ones that start within reach; reads ahead by one.
  void Join() {
    while (true) {
      if (!HaveNext) HaveNext = NextStretch(Raw, NextStart, NextEnd);
      if (!HaveNext || NextStart - End >= kMinCopy) return;
      End = NextEnd;
      HaveNext = false;
    }
  }
  void Advance() {
    if (HaveNext) {
      Start = NextStart;
      End = NextEnd;
      HaveNext = false;
    } else {
      Pull();
    }
  }

 private:
  patch_detail::DataStretches Raw;
  bool HaveNext = false;
  Pos NextStart = 0, NextEnd = 0;
};
}  // namespace

void WriteVcdiff(const PatchInput& In, const ByteSink& Sink) {
  BufferedSink Out(Sink, false);
  vcdiff::Secondary Lzma(vcdiff::Secondary::WorthIt(In));
  Out.Put(kMagic, sizeof kMagic);
  if (Lzma.On()) {
    Out.Put(kVcdSecondary);
    Out.Put(kLzmaId);
  } else {
    Out.Put(0);
  }
  std::vector<std::uint8_t> Target(static_cast<std::size_t>(std::min(kWindow, In.TargetLength())));
  Sections S;
  Stretches Data(In);
  if (Data.Have) Data.Join();
  std::vector<std::uint8_t> Head;
  // An empty target is one empty window: xdelta3 -d makes nothing of no window.
  for (Pos Window = 0; Window < In.TargetLength() || Window == 0; Window += kWindow) {
    const Pos End = std::min(Window + kWindow, In.TargetLength());
    const Pos N = End - Window;
    const Pos Segment = std::clamp<Pos>(In.SourceLength() - Window, 0, N);
    if (N > 0) In.Target->ReadAt(Window, Target.data(), N);
    const auto Adler = vcdiff::Adler32(1, Target.data(), static_cast<std::size_t>(N));
    const auto T = [&](Pos At) { return Target.data() + (At - Window); };  // by the target's positions
    S.Clear();
    for (Pos At = Window; At < End;) {
      if (Data.Have && Data.Start < End) {
        Pos From = std::max(Data.Start, At);
        if (From - At < kMinCopy) From = At;
        if (From > At) S.Copy(At - Window, From - At);
        const Pos To = std::min(Data.End, End);
        S.Literal(T(From), To - From);
        At = To;
        if (Data.End <= End) {
          Data.Advance();
          if (Data.Have) Data.Join();
        }
      } else if (End - At < kMinCopy) {
        S.Literal(T(At), End - At);
        At = End;
      } else {
        S.Copy(At - Window, End - At);
        At = End;
      }
    }
    std::uint8_t Delta = 0;
    Lzma.Pack(S.Data, S.Inst, S.Addr, Delta);
    Head.clear();
    Head.push_back(static_cast<std::uint8_t>((Segment > 0 ? kVcdSource : 0) | kVcdAdler32));
    if (Segment > 0) {
      PutSize(Head, static_cast<std::uint64_t>(Segment));
      PutSize(Head, static_cast<std::uint64_t>(Window));
    }
    std::vector<std::uint8_t> Lengths;
    PutSize(Lengths, static_cast<std::uint64_t>(N));
    Lengths.push_back(Delta);
    PutSize(Lengths, S.Data.size());
    PutSize(Lengths, S.Inst.size());
    PutSize(Lengths, S.Addr.size());
    PutSize(Head, Lengths.size() + 4 + S.Data.size() + S.Inst.size() + S.Addr.size());
    Head.insert(Head.end(), Lengths.begin(), Lengths.end());
    for (int Shift = 24; Shift >= 0; Shift -= 8) Head.push_back(static_cast<std::uint8_t>(Adler >> Shift));
    Out.Put(Head.data(), Head.size());
    Out.Put(S.Data.data(), S.Data.size());
    Out.Put(S.Inst.data(), S.Inst.size());
    Out.Put(S.Addr.data(), S.Addr.size());
  }
  Out.Flush();
}

}  // namespace mirvanta
