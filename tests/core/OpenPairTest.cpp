// Opening the pair: names, files that cannot be a pair's file, the length question
// and the zero extension, and cutting it back.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "core/CoreTestSupport.h"
#include "platform/PathText.h"

namespace mirvanta::test {
namespace {

// Checks how a file pair gets opened, through OpenFilePair and through ScanDifferences, using real
// files in a TempDir. Each test checks three things: the messages FakePrompts recorded, which are
// compared with texts built from the texts:: constants; whether File1 and File2 are left open; and
// the descriptor count, compared with the count SetUp took. The fixture writes a.bin and b.bin, 40
// bytes each, differing only at byte 7. Helper types change the current folder, put a time limit
// on the test process, and make a file that cannot be written. Injected failures come through
// FaultHookGuard, and RaisedCode gives -1 when nothing was raised.
std::string OpenError(const std::string& Path) {
  return std::string(texts::kOpenErrorBefore) + Path + texts::kOpenErrorAfter;
}

// Builds the expected length question, with the parts separated by a bare \r and a doubled \r
// before the tail. For example, one.bin at 100 bytes and two.bin at 120 bytes give the head, then
// "one.bin :\t100\r", then "two.bin :\t120\r\r", then the tail, with each name a full path.
std::string LengthQuestion(const std::string& Name1, Pos Size1, const std::string& Name2, Pos Size2) {
  return std::string(texts::kLengthQuestionHead) + Name1 + " :\t" + std::to_string(Size1) + "\r" + Name2 +
         " :\t" + std::to_string(Size2) + "\r\r" + texts::kLengthQuestionTail;
}

// Runs the test from inside a folder and goes back afterwards.
struct CurrentDir {
  // The old folder is saved before the change so that the destructor can return to it, and later
  // tests do not resolve names against Dir.
  explicit CurrentDir(const std::string& Path) : Old(std::filesystem::current_path()) {
    std::filesystem::current_path(Path);
  }
  ~CurrentDir() { std::filesystem::current_path(Old); }
  std::filesystem::path Old;
};

// An opening that blocks (on a FIFO, say) ends the test process instead of hanging it.
struct Watchdog {
  // If SIGALRM is not handled, it ends the process after 30 seconds. An open that blocks, such as
  // on a FIFO with no writer, then fails the run instead of stalling it. The destructor cancels
  // the pending alarm.
  Watchdog() { ::alarm(30); }
  ~Watchdog() { ::alarm(0); }
};

// A file that cannot be opened for writing, even by root: read-only bits and, for
// root, the immutable flag (which permission bits cannot give; root opens even
// /proc/version for writing). Usable() is false where the flag cannot be set.
class ReadOnlyFile {
 public:
  // The mode bits alone would not stop root, so the immutable flag is tried only when the
  // effective user is root.
  explicit ReadOnlyFile(std::string Where) : Path(std::move(Where)) {
    WriteFile(Path, Pattern(40));
    ::chmod(Path.c_str(), 0444);
    if (::geteuid() == 0) SetImmutable(true);
  }
  ~ReadOnlyFile() {
    if (Immutable) SetImmutable(false);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // True only when an O_RDWR open really fails for this user. When the open succeeds, the
  // descriptor is closed at once so that the fixture's count is not disturbed.
  bool Usable() const {
    const int fd = ::open(Path.c_str(), O_RDWR);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

  const std::string Path;

 private:
  // Reads the inode flags, sets or clears FS_IMMUTABLE_FL, and writes them back. Immutable records
  // only a change that succeeded, so the destructor clears only a flag this object set. On a
  // filesystem without these flags, nothing happens.
  void SetImmutable(bool On) {
    const int fd = ::open(Path.c_str(), O_RDONLY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) Immutable = On;
    }
    ::close(fd);
  }

  bool Immutable = false;
};

class OpenPairTest : public testing::Test {
 protected:
  // Fds is taken after both fixture files are written, so every later check compares against the
  // descriptors open at that point.
  void SetUp() override {
    WriteFile(Dir / "a.bin", Pattern(40));
    WriteFile(Dir / "b.bin", WithDiffs(Pattern(40), {7}));
    Fds = OpenFdCount();
  }

  void ExpectNothingOpen() {
    EXPECT_FALSE(S.File1.IsOpen());
    EXPECT_FALSE(S.File2.IsOpen());
    EXPECT_EQ(OpenFdCount(), Fds) << "a file descriptor was left open";
  }

  TempDir Dir;
  FakePrompts Ui;
  ComparisonState S;
  int Fds = 0;
};

TEST_F(OpenPairTest, BlankNamesAskForBothNames) {
  const std::string a = Dir / "a.bin";
  struct Case {
    std::string Edit1, Edit2;
  } cases[] = {{"   ", a}, {a, "\t \r\n"}, {"", ""}, {" \x01\x1f ", " "}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.Edit1 + "' / '" + c.Edit2 + "'");
    ComparisonState s;
    FakePrompts ui;
    EXPECT_FALSE(ScanDifferences(s, ui, c.Edit1, c.Edit2, 7));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{texts::kEnterNames});
    // Names are stored trimmed even when the opening is refused. Blanks and control characters
    // such as \x01 and \x1f trim down to nothing, and that brings the request to enter both names.
    EXPECT_EQ(s.FileName1, Trim(c.Edit1));
    EXPECT_EQ(s.FileName2, Trim(c.Edit2));
    // The 7 passed in is not taken because the opening failed, so the tolerance stays at 32.
    EXPECT_EQ(s.ChanceMatchLimit, 32) << "the tolerance is taken only after a successful opening";
    EXPECT_EQ(s.LastRange, -1);
    EXPECT_FALSE(s.File1.IsOpen());
  }
  EXPECT_EQ(OpenFdCount(), Fds);
}

TEST_F(OpenPairTest, RelativeNamesBecomeFullPathsAndAreTrimmed) {
  std::filesystem::create_directory(Dir / "sub");
  CurrentDir here(Dir.Path);
  // Leading and trailing blanks are dropped, and sub/../b.bin resolves against the current folder
  // to Dir/b.bin.
  ASSERT_TRUE(OpenFilePair(S, Ui, "  a.bin \t", "sub/../b.bin"));
  EXPECT_EQ(S.FileName1, Dir / "a.bin");
  EXPECT_EQ(S.FileName2, Dir / "b.bin");
  EXPECT_TRUE(Ui.Log.empty());
  EXPECT_EQ(S.FileLength, 40);
  EXPECT_EQ(S.SizeDelta, 0);
  EXPECT_EQ(S.LastRange, -1);
}

TEST_F(OpenPairTest, RelativeNameInAMessageIsShownAsFullPath) {
  CurrentDir here(Dir.Path);
  EXPECT_FALSE(ScanDifferences(S, Ui, "a.bin", "./missing.bin", 0));
  EXPECT_EQ(Ui.Texts(), std::vector<std::string>{OpenError(Dir / "missing.bin")});
  EXPECT_EQ(S.FileName2, Dir / "missing.bin");
  ExpectNothingOpen();
}

// Files that cannot be one of the pair, named as file 1 and as file 2: the opening
// error with the full path, nothing left open, never a hang.
TEST_F(OpenPairTest, FileThatCannotBeOpenedGivesTheOpeningError) {
  Watchdog watchdog;
  std::filesystem::create_directory(Dir / "folder");
  // With no writer on the other end, opening this FIFO could block; the Watchdog covers that case.
  ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0666), 0);
  ReadOnlyFile readOnly(Dir / "readonly.bin");
  std::vector<std::string> bad = {Dir / "missing.bin", Dir / "folder", Dir / "fifo"};
  // The read-only case is tested only when the file really refuses a read-write open. Otherwise it
  // would open like any other file and the expectations below would not hold.
  if (readOnly.Usable())
    bad.push_back(readOnly.Path);
  else
    std::cout << "[   NOTE   ] cannot make a file unwritable for this user here; case left out\n";
  const std::string good = Dir / "a.bin";
  for (const auto& path : bad) {
    for (int slot = 1; slot <= 2; ++slot) {
      SCOPED_TRACE(path + " as file " + std::to_string(slot));
      ComparisonState s;
      FakePrompts ui;
      const bool ok = slot == 1 ? ScanDifferences(s, ui, path, good, 5) : ScanDifferences(s, ui, good, path, 5);
      EXPECT_FALSE(ok);
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{OpenError(path)});
      EXPECT_FALSE(s.File1.IsOpen());
      EXPECT_FALSE(s.File2.IsOpen());
      // When the bad path is file 2, file 1 was already opened, so this catches a file 1 that was
      // never closed again.
      EXPECT_EQ(OpenFdCount(), Fds) << "file 1 was not closed again";
      EXPECT_EQ(s.LastRange, -1);
      EXPECT_EQ(s.ChanceMatchLimit, 32);
    }
  }
  EXPECT_EQ(ReadFile(good), Pattern(40));
  EXPECT_EQ(ReadFile(readOnly.Path), Pattern(40));
}

// Root may open a /proc file for writing, but it reports length 0 and cannot be
// extended: either the opening error, or the extension fails with nothing left open.
TEST_F(OpenPairTest, ProcFileIsRefusedOrFailsCleanly) {
  const std::string good = Dir / "a.bin";
  for (int slot = 1; slot <= 2; ++slot) {
    SCOPED_TRACE("/proc/version as file " + std::to_string(slot));
    ComparisonState s;
    FakePrompts ui;
    ui.Answers = {mrOk};
    // RaisedCode catches a raised error; -1 means the refusal came only as a message.
    const int code = RaisedCode([&] {
      EXPECT_FALSE(slot == 1 ? ScanDifferences(s, ui, "/proc/version", good, 5)
                             : ScanDifferences(s, ui, good, "/proc/version", 5));
    });
    ASSERT_FALSE(ui.Log.empty());
    // There are two accepted outcomes. Either the plain opening error with nothing raised, or the
    // length question (0 bytes against 40) followed by a failed extension, which has to raise.
    if (!ui.Log[0].Question) {
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{OpenError("/proc/version")});
      EXPECT_EQ(code, -1);
    } else {
      EXPECT_NE(code, -1) << "extending /proc/version cannot succeed";
    }
    EXPECT_FALSE(s.File1.IsOpen());
    EXPECT_FALSE(s.File2.IsOpen());
    EXPECT_EQ(OpenFdCount(), Fds);
    EXPECT_EQ(s.LastRange, -1);
  }
  EXPECT_EQ(ReadFile(good), Pattern(40));
}

TEST_F(OpenPairTest, SameFileTwiceIsIdentical) {
  const std::string a = Dir / "a.bin";
  // Giving the same path twice ends with the identical message. The tolerance of 5 is still taken,
  // and neither file stays open.
  EXPECT_FALSE(ScanDifferences(S, Ui, a, a, 5));
  EXPECT_EQ(Ui.Texts(), std::vector<std::string>{texts::kIdentical});
  EXPECT_EQ(S.LastRange, -1);
  EXPECT_TRUE(S.Ranges.empty());
  EXPECT_TRUE(S.Buffer1.empty());
  EXPECT_EQ(S.FileLength, 40);
  EXPECT_EQ(S.ChanceMatchLimit, 5) << "the tolerance is taken after the opening, also for identical files";
  ExpectNothingOpen();
  EXPECT_EQ(ReadFile(a), Pattern(40));
}

TEST_F(OpenPairTest, TwoEmptyFiles) {
  WriteFile(Dir / "e1", {});
  WriteFile(Dir / "e2", {});
  ASSERT_TRUE(OpenFilePair(S, Ui, Dir / "e1", Dir / "e2"));
  EXPECT_TRUE(Ui.Log.empty());
  EXPECT_EQ(S.FileLength, 0);
  EXPECT_EQ(S.SizeDelta, 0);
  // OpenFilePair leaves both files open and a journal in place. They are closed and the journal is
  // removed here so that the scan below and ExpectNothingOpen start clean.
  S.File1.Close();
  S.File2.Close();
  S.Journal.Remove();

  ComparisonState s;
  EXPECT_FALSE(ScanDifferences(s, Ui, Dir / "e1", Dir / "e2", 0));
  EXPECT_EQ(Ui.Texts(), std::vector<std::string>{texts::kIdentical});
  EXPECT_EQ(s.FileLength, 0);
  ExpectNothingOpen();
}

struct LengthCase {
  Pos Size1, Size2;
};

// Lets gtest print a case as its two sizes instead of raw bytes.
void PrintTo(const LengthCase& C, std::ostream* Out) { *Out << C.Size1 << " and " << C.Size2 << " bytes"; }

class LengthQuestionTest : public OpenPairTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(LengthQuestionTest, OkExtendsTheShorterFileWithZeros) {
  const auto [size1, size2] = GetParam();
  const Bytes c1 = Pattern(size1), c2 = Pattern(size2, 3);
  WriteFile(Dir / "one.bin", c1);
  WriteFile(Dir / "two.bin", c2);
  Ui.Answers = {mrOk};
  ASSERT_TRUE(OpenFilePair(S, Ui, Dir / "one.bin", Dir / "two.bin"));
  ASSERT_EQ(Ui.Log.size(), 1u);
  EXPECT_TRUE(Ui.Log[0].Question);
  EXPECT_EQ(Ui.Log[0].Buttons, TMsgDlgButtons::OkCancel);
  EXPECT_EQ(Ui.Log[0].Text, LengthQuestion(Dir / "one.bin", size1, Dir / "two.bin", size2));

  const Pos longer = std::max(size1, size2);
  // SizeDelta is size1 minus size2. For example, 100 and 120 give -20 and FileLength 120, and
  // one.bin gains 20 zero bytes.
  EXPECT_EQ(S.SizeDelta, size1 - size2);
  EXPECT_EQ(S.FileLength, longer);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), Padded(c1, longer));
  EXPECT_EQ(ReadFile(Dir / "two.bin"), Padded(c2, longer));

  // RestoreFileLength cuts the files back to their old lengths but keeps FileLength and SizeDelta
  // as they were.
  RestoreFileLength(S);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), c1);
  EXPECT_EQ(ReadFile(Dir / "two.bin"), c2);
  EXPECT_EQ(S.FileLength, longer);
  EXPECT_EQ(S.SizeDelta, size1 - size2);
  S.File1.Close();
  S.File2.Close();
  S.Journal.Remove();
  ExpectNothingOpen();
}

// Cancel (Esc and the close box too) opens nothing and changes nothing.
TEST_P(LengthQuestionTest, AnythingButOkClosesBothFilesUnchanged) {
  const auto [size1, size2] = GetParam();
  const Bytes c1 = Pattern(size1), c2 = Pattern(size2, 3);
  WriteFile(Dir / "one.bin", c1);
  WriteFile(Dir / "two.bin", c2);
  ComparisonState s;
  FakePrompts ui;
  ui.Answers = {mrCancel};
  // Cancel comes before the tolerance is taken, so 9 is not taken and the limit below stays at 32.
  EXPECT_FALSE(ScanDifferences(s, ui, Dir / "one.bin", Dir / "two.bin", 9));
  EXPECT_EQ(ui.Log.size(), 1u);
  EXPECT_EQ(s.SizeDelta, size1 - size2);
  EXPECT_EQ(s.ChanceMatchLimit, 32);
  EXPECT_EQ(s.LastRange, -1);
  EXPECT_FALSE(s.File1.IsOpen());
  EXPECT_FALSE(s.File2.IsOpen());
  EXPECT_EQ(OpenFdCount(), Fds);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), c1);
  EXPECT_EQ(ReadFile(Dir / "two.bin"), c2);
}

// The 0-byte cases extend an empty file to the full length of the other file.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthQuestionTest,
                         testing::Values(LengthCase{100, 120}, LengthCase{120, 100}, LengthCase{0, 10},
                                         LengthCase{10, 0}));

// Another program lengthens the shorter file while the length question is open. The
// extension must not cut it back to the length the question showed: the question is
// asked again with the lengths as they are now.
TEST_F(OpenPairTest, FileThatGrowsWhileTheQuestionIsOpenIsNotCut) {
  // Grows two.bin just before the first question is answered. The Log.empty() check makes sure it
  // grows only once.
  struct GrowingPrompts : FakePrompts {
    TModalResult MessageDlg(const std::string& Text, TMsgDlgButtons Buttons) override {
      if (Log.empty()) Grow();
      return FakePrompts::MessageDlg(Text, Buttons);
    }
    std::function<void()> Grow;
  } ui;
  const Bytes c1 = Pattern(100), grown = Pattern(150, 7);
  WriteFile(Dir / "one.bin", c1);
  // two.bin starts as the first 50 bytes of grown. The first question therefore shows 100 against
  // 50, and after the growth file 1 is the shorter one, at 100 against 150.
  WriteFile(Dir / "two.bin", Bytes(grown.begin(), grown.begin() + 50));
  ui.Grow = [&] { WriteFile(Dir / "two.bin", grown); };
  ui.Answers = {mrOk, mrOk};
  ASSERT_TRUE(OpenFilePair(S, ui, Dir / "one.bin", Dir / "two.bin"));
  EXPECT_EQ(ReadFile(Dir / "two.bin"), grown) << "file 2 was cut";
  ASSERT_EQ(ui.Log.size(), 2u);
  EXPECT_EQ(ui.Log[1].Text, LengthQuestion(Dir / "one.bin", 100, Dir / "two.bin", 150));
  EXPECT_EQ(S.SizeDelta, -50);
  EXPECT_EQ(S.FileLength, 150);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), Padded(c1, 150));
  RestoreFileLength(S);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), c1);
  S.File1.Close();
  S.File2.Close();
}

// A failure raised after both files were opened leaves nothing open and no extension.
TEST_F(OpenPairTest, FailureAfterBothOpenedClosesAndCutsBack) {
  WriteFile(Dir / "short.bin", Pattern(30));
  const Bytes longer = Pattern(50, 1);
  WriteFile(Dir / "long.bin", longer);
  // Each pass makes every call of one operation fail with EIO, on either file. The raised code
  // must be the one mapped from EIO, and both files must be left at their original bytes.
  for (ByteFile::Op failing : {ByteFile::Op::Size, ByteFile::Op::Seek, ByteFile::Op::Truncate}) {
    SCOPED_TRACE(static_cast<int>(failing));
    ComparisonState s;
    FakePrompts ui;
    ui.Answers = {mrOk};
    int code = 0;
    {
      FaultHookGuard hook([&](ByteFile::Op op, const ByteFile&) { return op == failing ? EIO : 0; });
      code = RaisedCode([&] { ScanDifferences(s, ui, Dir / "short.bin", Dir / "long.bin", 0); });
    }
    EXPECT_EQ(code, ErrnoToInOutCode(EIO));
    EXPECT_FALSE(s.File1.IsOpen());
    EXPECT_FALSE(s.File2.IsOpen());
    EXPECT_EQ(OpenFdCount(), Fds);
    EXPECT_EQ(s.LastRange, -1);
    EXPECT_EQ(ReadFile(Dir / "short.bin"), Pattern(30));
    EXPECT_EQ(ReadFile(Dir / "long.bin"), longer);
  }
}

}  // namespace
}  // namespace mirvanta::test
