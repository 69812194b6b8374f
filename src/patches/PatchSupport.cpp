#include "PatchSupport.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Checksum.h"
#include "platform/NumberText.h"

namespace mirvanta::patch_detail {

namespace {
constexpr std::size_t kSinkBlock = std::size_t{1} << 20;
}

DataStretches::DataStretches(const PatchInput& Input)
    : In(Input), Common(std::min(Input.SourceLength, Input.TargetLength)) {}

bool DataStretches::NextRaw(Pos& Start, Pos& Length) {
  while (Index < In.Spans.size()) {
    const auto [S, L] = In.Spans[Index++];
    if (S < LastEnd || L < 0) throw std::invalid_argument("PatchInput: spans out of order");
    LastEnd = S + L;
    const Pos End = std::min(S + L, Common);
    if (S >= End) continue;
    Start = S;
    Length = End - S;
    return true;
  }
  if (!TailGiven && In.TargetLength > In.SourceLength) {
    TailGiven = true;
    Start = In.SourceLength;
    Length = In.TargetLength - In.SourceLength;
    return true;
  }
  return false;
}

bool DataStretches::Next(Pos& Start, Pos& Length) {
  if (!HavePending && !(HavePending = NextRaw(PendingStart, PendingLength))) return false;
  Start = PendingStart;
  Length = PendingLength;
  while ((HavePending = NextRaw(PendingStart, PendingLength)) && PendingStart == Start + Length)
    Length += PendingLength;
  return true;
}

BufferedSink::BufferedSink(const ByteSink& Sink, bool KeepCrc)
    : Out(Sink), KeepCrc(KeepCrc), Sum(0) {
  Buffer.reserve(kSinkBlock);
}

void BufferedSink::Put(const std::uint8_t* Data, std::size_t Count) {
  if (Buffer.size() + Count > kSinkBlock) Flush();
  if (Count >= kSinkBlock) {
    if (KeepCrc) Sum = SumCrc32(Sum, Data, Count);
    Out(Data, Count);
    return;
  }
  Buffer.insert(Buffer.end(), Data, Data + Count);
}

void BufferedSink::Flush() {
  if (Buffer.empty()) return;
  if (KeepCrc) Sum = SumCrc32(Sum, Buffer.data(), Buffer.size());
  Out(Buffer.data(), Buffer.size());
  Buffer.clear();
}

std::string WithHex(const char* Text, std::initializer_list<Pos> Numbers) {
  std::string Result = Text;
  std::size_t At = 0;
  for (Pos N : Numbers) {
    At = Result.find("%s", At);
    if (At == std::string::npos) break;
    const std::string Hex = IntToHex(N);
    Result.replace(At, 2, Hex);
    At += Hex.size();
  }
  return Result;
}

}  // namespace mirvanta::patch_detail
