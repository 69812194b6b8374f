#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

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

// The open report file with one reused buffer: a million ranges take some fifty
// writes, and the buffer stays small and warm instead of growing to the whole report.
class ReportFile {
 public:
  explicit ReportFile(const std::string& FileName)
      : Fd(::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (Fd < 0) RaiseLastOSError(errno);
    Buffer.reserve(kChunk + kLongestLine);
  }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile() {
    if (Fd >= 0) ::close(Fd);
  }

  void Append(const char* First, const char* Last) {
    Buffer.append(First, Last);
    if (Buffer.size() >= kChunk) Flush();
  }
  void Close() {
    Flush();
    const int fd = std::exchange(Fd, -1);
    if (::close(fd) != 0 && errno != EINTR) RaiseLastOSError(errno);
  }

  static constexpr std::size_t kLongestLine = 128;

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  void Flush() {
    const char* p = Buffer.data();
    std::size_t left = Buffer.size();
    while (left > 0) {
      const ssize_t n = ::write(Fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseLastOSError(errno);
      if (n == 0) throw EInOutError(kDiskFull);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    Buffer.clear();
  }

  int Fd;
  std::string Buffer;
};

}  // namespace

void WriteTextReport(const ComparisonState& S, const std::string& FileName) {
  const Pos count = S.LastRange + 1;
  if (count < 0 || count > static_cast<Pos>(S.Ranges.size()))
    throw ERangeError();

  ReportFile file(FileName);
  // Lines 1 to 3 carry the names and the Russian words; the range lines are ASCII.
  const std::string head = ToWindows1251(
      texts::kReportBetween + ExtractFileName(S.FileName1) + texts::kReportAnd +
      ExtractFileName(S.FileName2) + texts::kReportLimit + IntToStr(S.ChanceMatchLimit) +
      texts::kReportUnits + "\r\n\r\n" + texts::kReportColumns + "\r\n");
  file.Append(head.data(), head.data() + head.size());
  for (Pos i = 0; i < count; ++i) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    char line[ReportFile::kLongestLine];
    char* end = PutColumn<10>(line, i + 1, 7);
    end = PutColumn<16>(end, r.Start, 14);
    end = PutColumn<16>(end, r.Start + r.Length - 1, 14);
    end = PutColumn<16>(end, r.Length, 14);
    *end++ = '\r';
    *end++ = '\n';
    file.Append(line, end);
  }
  file.Close();
}

std::string WithDefaultExtension(const std::string& Name) {
  const std::string last = ExtractFileName(Name);
  if (last.empty() || last.find('.') != std::string::npos) return Name;
  return Name + "." + kReportDefaultExt;
}

bool ReportWouldReplace(const std::string& Name) {
  struct stat st {};
  return ::stat(Name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SaveTextReport(const ComparisonState& S, Prompts& P, const std::string& Name) {
  const std::string file = WithDefaultExtension(Name);
  if (ReportWouldReplace(file) && P.MessageDlg(kReplaceQuestion, TMsgDlgButtons::OkCancel) != mrOk)
    return false;
  WriteTextReport(S, file);
  return true;
}

}  // namespace mirvanta
