/*
 * Writes the text report of the mismatch ranges. BuildTextReport assembles the head (names, limit,
 * how a patch was applied, column titles) and converts it to Windows-1251 unless UTF-8 is asked
 * for. It then formats each range as a fixed-width line into a ChunkedSink, which passes the bytes
 * to a ContentSink in pieces of about a megabyte. TextReportBytes gathers those pieces in memory,
 * and WriteTextReport and SaveTextReport hand the builder to the file replacers, which refuse the
 * pair's own files by identity.
 */
#include <algorithm>

#include "patches/Patches.h"
#include "platform/EInOutError.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/RangeError.h"
#include "reports/reports.h"

namespace mirvanta {

namespace {

// Writes Value right-aligned in Width characters ("%*d" / "%*X") at Out and returns the
// end; a longer number is written whole and pushes the rest of the line right.
template <unsigned Base>
char* PutColumn(char* Out, Pos Value, int Width) {
  // Digits are filled from the buffer's end backwards, lowest first; 24 characters hold any 64-bit
  // value in base 10 or 16. For example, Value 255, Base 16 and Width 14 give 12 spaces and "FF".
  char digits[24];
  char* first = digits + sizeof digits;
  auto v = static_cast<std::uint64_t>(Value);
  do {
    *--first = "0123456789ABCDEF"[v % Base];
    v /= Base;
  } while (v != 0);
  const int n = static_cast<int>(digits + sizeof digits - first);
  for (int i = n; i < Width; ++i) *Out++ = ' ';
  return std::copy(first, digits + sizeof digits, Out);
}

// Hands the report to its sink through one reused buffer: a million ranges take some
// fifty writes, and the buffer stays small and warm instead of growing to the whole report.
class ChunkedSink {
 public:
  // Append flushes once the buffer reaches kChunk, so a buffer holding less than that plus one
  // line of at most kLongestLine bytes never reallocates.
  explicit ChunkedSink(const ContentSink& Out) : Out(Out) { Buffer.reserve(kChunk + kLongestLine); }

  void Append(const char* First, const char* Last) {
    Buffer.append(First, Last);
    if (Buffer.size() >= kChunk) Flush();
  }
  void Flush() {
    if (!Buffer.empty()) Out(reinterpret_cast<const std::uint8_t*>(Buffer.data()), Buffer.size());
    Buffer.clear();
  }

  static constexpr std::size_t kLongestLine = 128;

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  const ContentSink& Out;
  std::string Buffer;
};

std::string Quoted(const std::string& Before, const std::string& Name, const std::string& After) {
  return Before + Name + After;
}

}  // namespace

void BuildTextReport(const ComparisonState& S, const ContentSink& Sink, ReportEncoding Encoding) {
  const Pos count = S.LastRange + 1;
  // LastRange -1 gives a report with its head only; a LastRange past the table throws before
  // anything reaches the sink.
  if (count < 0 || count > static_cast<Pos>(S.Ranges.size()))
    throw ERangeError();

  ChunkedSink out(Sink);
  // Lines 1 to 3 carry the names and the Russian words; the range lines are ASCII.
  std::string head = texts::kReportBetween + ExtractFileName(S.FileName1) + texts::kReportAnd +
                     ExtractFileName(S.FileName2) + texts::kReportLimit +
                     IntToStr(S.ChanceMatchLimit) + texts::kReportUnits + "\r\n";
  // How a patch as file 2 was applied, when not simply to file 1.
  const bool ppf = S.PatchFormatName == PatchFormatName(PatchFormat::Ppf);
  if (S.PatchReversed) head += (ppf ? texts::kReportReversedPpf : texts::kReportReversed) + std::string("\r\n");
  if (S.PatchHeader > 0) head += texts::kReportPastHeader + std::string("\r\n");
  if (S.PatchForAnotherFile)
    head += (ppf ? texts::kReportForAnotherFilePpf : texts::kReportForAnotherFile) + std::string("\r\n");
  head += std::string("\r\n") + texts::kReportColumns + "\r\n";
  if (Encoding == ReportEncoding::Windows1251) head = ToWindows1251(head);
  out.Append(head.data(), head.data() + head.size());
  for (Pos i = 0; i < count; ++i) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    // At the usual widths a line is 7+3*14+2 = 51 characters; even four 20-digit numbers plus CR
    // LF take 82, within 128.
    char line[ChunkedSink::kLongestLine];
    char* end = PutColumn<10>(line, i + 1, 7);
    end = PutColumn<16>(end, r.Start, 14);
    end = PutColumn<16>(end, r.Bytes().End() - 1, 14);
    end = PutColumn<16>(end, r.Length, 14);
    *end++ = '\r';
    *end++ = '\n';
    out.Append(line, end);
  }
  // Sends the last piece, which is under a megabyte; without this the report's tail would never
  // reach the sink.
  out.Flush();
}

std::string TextReportBytes(const ComparisonState& S) {
  std::string bytes;
  BuildTextReport(S, [&](const std::uint8_t* Data, std::size_t Size) {
    bytes.append(reinterpret_cast<const char*>(Data), Size);
  });
  return bytes;
}

std::vector<ByteFile::Identity> PairIdentities(const ComparisonState& S) {
  std::vector<ByteFile::Identity> ids;
  // A name may lead to another file than the one opened, so both identities are kept; the list may
  // hold one file twice.
  for (const ByteFile* f : {&S.File1, &S.File2})
    if (f->IsOpen()) ids.push_back(f->Id());
  for (const std::string* name : {&S.FileName1, &S.FileName2}) {
    ByteFile::Identity id;
    if (!name->empty() && IdentityAt(*name, id)) ids.push_back(id);
  }
  return ids;
}

void WriteTextReport(const ComparisonState& S, const std::string& FileName) {
  ReplaceFile(FileName, PairIdentities(S), [&](const ContentSink& Sink) { BuildTextReport(S, Sink); });
}

std::string ReportRefusalText(ReplaceRefusal Why, const std::string& Name) {
  switch (Why) {
    case ReplaceRefusal::NotARegularFile:
      return Quoted(kReportNotAFileBefore, Name, kReportNotAFileAfter);
    case ReplaceRefusal::ProtectedFile:
      return Quoted(kReportPairFileBefore, Name, kReportPairFileAfter);
    case ReplaceRefusal::None:
      break;
  }
  return {};
}

std::string WithDefaultExtension(const std::string& Name) {
  const std::string last = ExtractFileName(Name);
  // For example, "out/report" becomes "out/report.txt", while "a.b" and a name whose last
  // component is empty stay as given.
  if (last.empty() || last.find('.') != std::string::npos) return Name;
  return Name + "." + kReportDefaultExt;
}

bool SaveTextReport(const ComparisonState& S, Prompts& P, const std::string& Name) {
  // The full path is what is checked, shown in the refusal and the replace question, and written.
  const std::string file = ExpandFileName(WithDefaultExtension(Name));
  return AskAndReplaceFile(
      P, file, PairIdentities(S), kReplaceQuestion,
      [&](ReplaceRefusal Why) { return ReportRefusalText(Why, file); },
      [&](const ContentSink& Sink) { BuildTextReport(S, Sink); });
}

}  // namespace mirvanta
