#include "cli/Headless.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "cli/Bisect.h"
#include "cli/CliTexts.h"
#include "cli/ProgressLine.h"
#include "cli/RangeLists.h"
#include "core/ByteSource.h"
#include "core/PatchedFile.h"
#include "core/RangeSetPatch.h"
#include "core/StreamScan.h"
#include "core/core.h"
#include "patches/Patches.h"
#include "platform/PathText.h"
#include "platform/WriteAll.h"
#include "reports/reports.h"

namespace mirvanta {

bool ScanOpenPair(ComparisonState& S, std::int32_t Tolerance, ScanExtras* Extras) {
  try {
    const ProgressLine progress(S);
    ScanAsOnDisk(S, Tolerance, Extras);
    return true;
  } catch (const EInOutError& e) {
    PrintError(texts::kReadErrorBefore + S.FileName1 + texts::kReadErrorAnd + S.FileName2 +
               texts::kReadErrorAfter + e.what());
  } catch (const std::bad_alloc&) {
    PrintError(texts::kOutOfMemory);
  }
  return false;
}

bool OpenHeadlessFile2(ComparisonState& S) {
  std::string refusal;
  File2Opening opened = File2Opening::NotOpened;
  try {
    opened = OpenFile2(S, true, refusal);
  } catch (const ECacheError& e) {  // names the cache folder, not the pair
    refusal = e.what();
    opened = File2Opening::Refused;
  } catch (const EInOutError& e) {
    refusal = texts::kReadErrorBefore + S.FileName1 + texts::kReadErrorAnd + S.FileName2 +
              texts::kReadErrorAfter + e.what();
    opened = File2Opening::Refused;
  } catch (const std::bad_alloc&) {
    refusal = texts::kOutOfMemory;
    opened = File2Opening::Refused;
  }
  if (opened == File2Opening::Opened) return true;
  if (opened == File2Opening::TooLarge) refusal += texts::kAllowLargeResult;
  if (opened == File2Opening::ForAnotherFile) refusal += texts::kIgnoreChecksumHint;
  PrintError(opened == File2Opening::NotOpened
                 ? texts::kOpenErrorBefore + S.FileName2 + texts::kOpenErrorAfter
                 : refusal);
  S.File1.CloseQuietly();
  return false;
}

namespace {

// A failed read of one of the pair while a patch is written, with the file's name.
class EPairRead : public std::runtime_error {
 public:
  EPairRead(const std::string& Path, const std::string& Text)
      : std::runtime_error(texts::kReadFileBefore + Path + texts::kReadFileAfter + Text) {}
};

// A file of the pair read for a patch; its failures name the file.
class NamedSource final : public ByteSource {
 public:
  NamedSource(std::shared_ptr<const ByteSource> Source, std::string Path)
      : Source(std::move(Source)), Path(std::move(Path)) {}
  Pos Length() const override { return Source->Length(); }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    try {
      Source->ReadAt(At, Out, Count);
    } catch (const EInOutError& e) {
      throw EPairRead(Path, e.what());
    }
  }

 private:
  std::shared_ptr<const ByteSource> Source;
  std::string Path;
};

std::string Quoted(const std::string& Before, const std::string& Name, const std::string& After) {
  return Before + Name + After;
}

std::string OutputName(const CommandLine& Line) {
  return Line.Output == "-" ? Line.Output : ExpandFileName(Line.Output);
}

bool Identical(const ComparisonState& S) { return S.Ranges.empty() && S.SizeDelta == 0; }

std::string RefusalText(ReplaceRefusal Why, const std::string& Out, bool Report) {
  if (Report) return ReportRefusalText(Why, Out);
  return Why == ReplaceRefusal::NotARegularFile
             ? Quoted(texts::kPatchNotAFileBefore, Out, texts::kPatchNotAFileAfter)
             : Quoted(texts::kPatchPairFileBefore, Out, texts::kPatchPairFileAfter);
}

// Refusals of the output name; false when refused (the message is printed).
bool OutputAllowed(const ComparisonState& S, const std::string& Out, bool Report) {
  if (Out == "-") return true;
  const ReplaceRefusal why = CheckReplaceTarget(Out, PairIdentities(S)).Refusal;
  if (why == ReplaceRefusal::None) return true;
  PrintError(RefusalText(why, Out, Report));
  return false;
}

// Opens both files for reading only, checks the output's name and scans them as the
// window does, the shorter counted as extended with zeros. False when it failed (the
// message is printed).
bool ScanPair(ComparisonState& S, const CommandLine& Line, const std::string& Out, bool Report,
              ScanExtras& Extras) {
  S.FileName1 = ExpandFileName(Line.Files[0]);
  S.FileName2 = ExpandFileName(Line.Files[1]);
  S.RawFile2 = Line.Raw;
  S.AllowLargeResult = Line.AllowLargeResult;
  S.IgnorePatchChecksum = Line.IgnoreChecksum;
  S.SkipPatchHeader = Line.SkipHeader;
  if (!S.File1.OpenReadOnly(S.FileName1)) {
    PrintError(Quoted(texts::kOpenErrorBefore, S.FileName1, texts::kOpenErrorAfter));
    return false;
  }
  if (!File1Unclaimed(S)) return false;
  if (!OpenHeadlessFile2(S)) return false;
  // Before the scan, so that a long one is not wasted.
  if (!OutputAllowed(S, Out, Report)) return false;
  Extras.KeepSavedBytes = false;  // nothing is ever applied here
  return ScanOpenPair(S, Line.Tolerance, &Extras);
}


// Writes through Produce to standard output or, atomically, to the file Out; the
// exit status.
int WriteOutput(const ComparisonState& S, const std::string& Out, bool Report,
                const std::function<void(const ContentSink&)>& Produce) {
  try {
    if (Out == "-")
      Produce([](const std::uint8_t* Data, std::size_t Size) { WriteAll(STDOUT_FILENO, Data, Size); });
    else
      ReplaceFile(Out, PairIdentities(S), Produce);
    return kExitDiffer;
  } catch (const EReplaceRefused& e) {  // something took the name during the scan
    PrintError(RefusalText(e.Why, Out, Report));
  } catch (const EInOutError& e) {
    PrintError(Out == "-" ? StdoutErrorText(e.ErrorCode, e.what())
                          : texts::kWriteErrorBefore + Out + texts::kWriteErrorAfter + e.what());
  } catch (const std::bad_alloc&) {
    PrintError(texts::kOutOfMemory);
  } catch (const std::runtime_error& e) {  // EPatchError, EPairRead: a sentence of their own
    PrintError(e.what());
  }
  return kExitTrouble;
}

// --ranges / --exclude: file 1 with the listed ranges (or all others) applied, under
// the window's length rule, as the window's patch of the same set writes it.
int WriteRangeSetPatch(const ComparisonState& S, const CommandLine& Line, const std::string& Out,
                       PatchFormat Format, const ScanExtras& Extras) {
  const bool only = !Line.Ranges.empty();
  std::vector<std::uint8_t> chosen(static_cast<std::size_t>(RangeCount(S)), 0);
  if (!MarkListedRanges(only ? Line.Ranges : Line.Exclude, only ? "--ranges" : "--exclude", chosen, 1))
    return kExitTrouble;
  if (!only)
    for (auto& c : chosen) c = !c;
  PatchInput input = RangeSetPatch(S, std::move(chosen));
  // Failures name the file: the source is file 1; the target is mostly file 2's bytes.
  input.Source = std::make_shared<NamedSource>(std::move(input.Source), S.FileName1);
  input.Target = std::make_shared<NamedSource>(std::move(input.Target), S.FileName2);
  // The whole file's sum is not the bare image's, past a header.
  if (Extras.SumFile1 && S.PatchHeader == 0) input.SourceCrc32 = Extras.Crc1;
  return WriteOutput(S, Out, false, [&](const ContentSink& Sink) { WritePatch(Format, input, Sink); });
}

}  // namespace

std::string StdoutErrorText(int Errno, const std::string& Detail) {
  // Unmapped by ErrnoToInOutCode: the code is the system's number.
  if (Errno == EPIPE) return texts::kStdoutError + std::string(texts::kStdoutReaderGone);
  if (Errno == EBADF) return texts::kStdoutError + std::string(texts::kStdoutClosed);
  return texts::kStdoutError + Detail;
}

bool File1Unclaimed(const ComparisonState& S) {
  File1Claim claim;
  try {
    claim = FindFile1Claim(S.FileName1, S.File1.Id());
  } catch (const EInOutError& e) {
    PrintError(texts::kReadErrorBefore + S.FileName1 + texts::kReadErrorAnd + S.FileName2 +
               texts::kReadErrorAfter + e.what());
    return false;
  }
  if (claim.How == File1Claim::Kind::None) return true;
  PrintError(File1ClaimText(S.FileName1, claim));
  return false;
}

bool WriteAll(int Fd, const std::string& Text) {
  try {
    WriteAll(Fd, Text.data(), Text.size());
    return true;
  } catch (const EInOutError&) {
    return false;
  }
}

void PrintError(const std::string& Text) {
  std::fwrite(Text.data(), 1, Text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

int RunReport(const CommandLine& Line) {
  ComparisonState S;
  const std::string out = OutputName(Line);
  ScanExtras extras;
  if (!ScanPair(S, Line, out, true, extras)) return kExitTrouble;
  if (Identical(S)) return kExitSame;
  // A terminal shows UTF-8; the file format is Windows-1251 unless asked otherwise.
  const bool utf8 = Line.Encoding.empty() ? out == "-" && ::isatty(STDOUT_FILENO)
                                          : Line.Encoding == "utf-8";
  const ReportEncoding encoding = utf8 ? ReportEncoding::Utf8 : ReportEncoding::Windows1251;
  return WriteOutput(S, out, true,
                     [&](const ContentSink& Sink) { BuildTextReport(S, Sink, encoding); });
}

int RunPatch(const CommandLine& Line) {
  const std::string out = OutputName(Line);
  std::optional<PatchFormat> format;
  if (!Line.Format.empty())
    format = PatchFormatOfName("." + Line.Format);
  else if (out != "-")
    format = PatchFormatOfName(out);
  if (!format) {
    PrintError(out == "-" ? texts::kStdoutNeedsFormat
                          : Quoted(texts::kNoFormatBefore, out, texts::kNoFormatAfter));
    return kExitTrouble;
  }

  ComparisonState S;
  ScanExtras extras;
  // The CRC32-summed formats: both CRCs summed on the way. Summing costs less than
  // the writer's deriving the target's from the source's bytes of every differing
  // stretch, a read each, which a pair with many small differences pays dearly.
  extras.SumFile1 = extras.SumFile2 = *format == PatchFormat::Bps || *format == PatchFormat::Ups;
  extras.KeepFile2Bytes = true;
  if (!ScanPair(S, Line, out, false, extras)) return kExitTrouble;
  if (Identical(S)) return kExitSame;

  if (!Line.Ranges.empty() || !Line.Exclude.empty()) return WriteRangeSetPatch(S, Line, out, *format, extras);

  // File 2 may be a patched result; its failures name what the user named. The
  // differing stretches come from what the scan kept of them, where it kept them.
  PatchInput input;
  input.Source = std::make_shared<NamedSource>(
      std::make_shared<SliceSource>(File1Source(S), 0, File1LengthAtOpening(S)), S.FileName1);
  input.Target = std::make_shared<NamedSource>(
      std::make_shared<SliceSource>(File2KeptSource(S, extras.File2Bytes), 0, File2LengthAtOpening(S)),
      S.FileName2);
  input.Spans.reserve(S.Ranges.size());
  for (const TRange& r : S.Ranges) input.Spans.push_back({r.Start, r.Length});
  if (extras.SumFile1) input.SourceCrc32 = extras.Crc1;
  if (extras.SumFile2) input.TargetCrc32 = extras.Crc2;
  input = ForPatchBroughtIn(S, std::move(input));
  return WriteOutput(S, out, false,
                     [&](const ContentSink& Sink) { WritePatch(*format, input, Sink); });
}

static int PrintText(const std::string& Text) {
  try {
    WriteAll(STDOUT_FILENO, Text.data(), Text.size());
    return kExitSame;
  } catch (const EInOutError& e) {
    PrintError(StdoutErrorText(e.ErrorCode, e.what()));
    return kExitTrouble;
  }
}

int RunHeadless(const CommandLine& Line) {
  // A reader of standard output that went away is a failed write (exit 2), not death.
  if (Line.Mode == CommandMode::Report || Line.Mode == CommandMode::Patch)
    ::signal(SIGPIPE, SIG_IGN);
  switch (Line.Mode) {
    case CommandMode::Help:
      return PrintText(texts::kHelp);
    case CommandMode::Version:
      return PrintText(std::string("mirvanta ") + MIRVANTA_VERSION + "\n");
    case CommandMode::Report:
      return RunReport(Line);
    case CommandMode::Patch:
      return RunPatch(Line);
    case CommandMode::Bisect:
      return RunBisect({Line.Files[0], Line.Files[1], Line.Tolerance, Line.TimeoutSeconds,
                        Line.Program, Line.Ranges, Line.Keep, Line.MaxRuns, Line.Raw,
                        Line.AllowLargeResult, Line.IgnoreChecksum, Line.SkipHeader});
    case CommandMode::Trouble:
    case CommandMode::Window:
      break;
  }
  PrintError(Line.Message);
  PrintError(texts::kSeeHelp);
  return kExitTrouble;
}

}  // namespace mirvanta
