#pragma once
// Between the readers' two ways of reading by position: a reader function seen as a
// ByteSource, and a ByteSource seen as a PatchSource. Both must outlive the view.
#include <functional>

#include "patches/Patches.h"
#include "platform/ByteSource.h"

namespace mirvanta::patch_detail {

class FunctionSource final : public ByteSource {
 public:
  explicit FunctionSource(const PatchSource& S) : S(S) {}
  FunctionSource(Pos Length, const std::function<void(Pos, std::uint8_t*, Pos)>& Read) : S{Length, Read} {}
  Pos Length() const override { return S.Length; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    if (Count > 0) S.Read(At, Out, Count);
  }

 private:
  PatchSource S;
};

inline PatchSource ViewOf(const ByteSource& B) {
  return {B.Length(), [&B](Pos At, std::uint8_t* Out, Pos Count) { B.ReadAt(At, Out, Count); }};
}

}  // namespace mirvanta::patch_detail
