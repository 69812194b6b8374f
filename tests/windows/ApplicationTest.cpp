// The application object: the top-level error box for what escapes a handler.
#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <new>

#include "WindowsTestSupport.h"
#include "platform/ByteFile.h"
#include "platform/EInOutError.h"

namespace mirvanta::test {
namespace {

// An object whose handler fails the way a file operation or the memory can.
class Failing : public QObject {
 public:
  explicit Failing(int Code) : Code(Code) {}
  bool event(QEvent* E) override {
    if (E->type() != QEvent::User) return QObject::event(E);
    // Code 0 stands for a memory failure; every other code becomes an I/O error with that code.
    if (Code == 0) throw std::bad_alloc();
    throw EInOutError(Code);
  }
  int Code;
};

// With the file size limit at 8 bytes, a 16-byte write to offset 0 must come back as an
// EInOutError from WriteExact.
TEST(Application, WritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  EnsureApp();
  TempDir Dir;
  WriteBytes(Dir / "a.bin", Bytes(4, 0));
  ByteFile File;
  ASSERT_TRUE(File.Open(Dir / "a.bin"));
  rlimit Old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
  rlimit Small = Old;
  // Only the soft limit is lowered, which an unprivileged process may do and undo, so the old
  // limits can be put back at the end.
  Small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  const Bytes Data(16, 0xAB);
  File.Seek(0);
  EXPECT_THROW(File.WriteExact(Data.data(), static_cast<Pos>(Data.size())), EInOutError);
  ::setrlimit(RLIMIT_FSIZE, &Old);
}

TEST(Application, EscapedFailureShowsTheErrorBoxAndTheProgramGoesOn) {
  EnsureApp();
  EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Mirvanta"));
  struct Case {
    int Code;
    const char* Text;
  };
  // Code 32 has no text of its own, so the generic form with its number is expected; 0 gives the
  // out-of-memory text.
  const Case Cases[] = {{5, "File access denied."}, {100, "Read beyond end of file."},
                        {32, "I/O error 32."}, {0, "Out of memory."}};
  ModalScript Script;
  for (const Case& C : Cases) {
    // Each case queues its OK before it raises the failure whose box the OK answers.
    Script.Box(QMessageBox::Ok);
    Failing Object(C.Code);
    QEvent E(QEvent::User);
    // The throw does not reach the test: sendEvent returns false, and the script answers one error
    // box.
    EXPECT_FALSE(QApplication::sendEvent(&Object, &E));
  }
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), std::size(Cases));
  for (std::size_t i = 0; i < std::size(Cases); ++i) {
    EXPECT_EQ(Script.Boxes[i].Title, QStringLiteral("Mirvanta"));
    EXPECT_EQ(Script.Boxes[i].Icon, QMessageBox::Critical);
    EXPECT_EQ(Script.Boxes[i].Buttons, QMessageBox::Ok);
    EXPECT_EQ(Script.Boxes[i].Text.toStdString(), Cases[i].Text);
  }
}

}  // namespace
}  // namespace mirvanta::test
