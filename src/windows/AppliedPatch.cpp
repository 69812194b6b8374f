#include "AppliedPatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "patches/PatchFile.h"
#include "platform/EInOutError.h"
#include "platform/PathText.h"
#include "reports/ReportTexts.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {
// pread keeps no cursor, so the source and the target may be read at once.
void ReadAt(int Fd, Pos At, std::uint8_t* Out, Pos Count) {
  while (Count > 0) {
    const ssize_t N = ::pread(Fd, Out, static_cast<std::size_t>(Count), At);
    if (N < 0) {
      if (errno == EINTR) continue;
      RaiseLastOSError(errno);
    }
    if (N == 0) throw EInOutError(kReadBeyondEndOfFile);
    At += N;
    Out += N;
    Count -= N;
  }
}

std::span<const TRange> LoadedRanges(const ComparisonState& S) {
  return {S.Ranges.data(), static_cast<std::size_t>(std::max<Pos>(S.LastRange + 1, 0))};
}
}  // namespace

bool AnyRangeApplied(const ComparisonState& S) {
  const auto Ranges = LoadedRanges(S);
  return std::any_of(Ranges.begin(), Ranges.end(), [](const TRange& R) { return R.Applied; });
}

PatchInput AppliedRangesPatch(const ComparisonState& S) {
  PatchInput In;
  In.TargetLength = S.FileLength;
  In.SourceLength = S.SizeDelta < 0 ? S.FileLength + S.SizeDelta : S.FileLength;
  const int Fd = S.File1.Handle();
  const auto Ranges = LoadedRanges(S);
  for (const TRange& R : Ranges)
    if (R.Applied) In.Spans.emplace_back(R.Start, R.Length);
  In.ReadTarget = [Fd](Pos At, std::uint8_t* Out, Pos Count) { ReadAt(Fd, At, Out, Count); };
  In.ReadSource = [Fd, Ranges, &S](Pos At, std::uint8_t* Out, Pos Count) {
    ReadAt(Fd, At, Out, Count);
    const Pos End = At + Count;
    auto R = std::partition_point(Ranges.begin(), Ranges.end(),
                                  [At](const TRange& X) { return X.Start + X.Length <= At; });
    for (; R != Ranges.end() && R->Start < End; ++R) {
      if (!R->Applied) continue;
      const Pos From = std::max(At, R->Start), To = std::min(End, R->Start + R->Length);
      std::memcpy(Out + (From - At), S.Buffer1.data() + R->StoreOffset + (From - R->Start),
                  static_cast<std::size_t>(To - From));
    }
  };
  return In;
}

std::string PatchFileName(const std::string& Chosen, int FilterIndex, PatchFormat& Format) {
  if (const auto ByName = PatchFormatOfName(Chosen)) {
    Format = *ByName;
    return Chosen;
  }
  Format = FilterIndex == 2 ? PatchFormat::Bps : PatchFormat::Ips;
  const std::string Last = ExtractFileName(Chosen);
  if (Last.empty() || Last.find('.') != std::string::npos) return Chosen;
  return Chosen + "." + PatchExtension(Format);
}

bool SaveAppliedRangesPatch(const ComparisonState& S, Prompts& P, const std::string& Name,
                            PatchFormat Format) {
  struct stat St {};
  const bool Exists = ::lstat(Name.c_str(), &St) == 0;
  ByteFile::Identity There;
  if (Exists && IdentityAt(Name, There) && (There == S.File1.Id() || There == S.File2.Id())) {
    P.ShowMessage(texts::kPatchOverPairFile);
    return false;
  }
  if (Exists && !S_ISREG(St.st_mode) && !S_ISLNK(St.st_mode)) {
    P.ShowMessage(texts::kPatchNotAFile);
    return false;
  }
  if (Exists && P.MessageDlg(kReplaceQuestion, TMsgDlgButtons::OkCancel) != mrOk) return false;
  try {
    WritePatchFile(Name, Format, AppliedRangesPatch(S));
  } catch (const EPatchError& E) {
    P.ShowMessage(std::string(E.what()) + ".");
    return false;
  }
  return true;
}

}  // namespace mirvanta
