/*
 * Checks that writing a text report into a folder that refuses new files, run under Guarded, shows
 * exactly one critical message box and creates no file. A timer polls every 10 ms for the active
 * modal message box, records its title, text and icon, and accepts it, so the modal loop ends and
 * the test can go on.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/Guarded.h"
#include "ReportTestSupport.h"

namespace mirvanta {
namespace {

// One QApplication for the process, made on the first call; argc and argv are static because
// QApplication keeps references to them.
QApplication& App() {
  static int argc = 1;
  static char name[] = "reports_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// A folder in which creating a file is refused, or "" when there is none. Root ignores
// permission bits, so for root try sysfs, which creates no files for anyone.
std::string UnwritableFolder(const test::TempDir& Dir) {
  const std::string locked = Dir / "locked";
  ::mkdir(locked.c_str(), 0555);
  for (const std::string& folder : {locked, std::string("/sys/kernel")}) {
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    // A probe that could be created shows the folder accepts files, so it is removed and the next
    // folder is tried.
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
    } else if (errno == EACCES || errno == EPERM || errno == EROFS) {
      return folder;
    }
  }
  return "";
}

struct SeenBox {
  QString Title, Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  int Count = 0;
};

TEST(TextReport, UnwritableFolderShowsTheErrorBox) {
  App();
  test::TempDir dir;
  const std::string folder = UnwritableFolder(dir);
  if (folder.empty()) GTEST_SKIP() << "no folder here refuses to create a file";
  const std::string path = folder + "/report.txt";
  ComparisonState s;
  s.FileName1 = "/roms/a.nes";
  s.FileName2 = "/roms/b.nes";
  s.FileLength = 100;
  s.Ranges.push_back(test::ReportRange(1, 2));
  s.LastRange = 0;

  SeenBox seen;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // seen.Count + 1 is read before seen is replaced, so a second box would leave Count at 2.
      seen = {box->windowTitle(), box->text(), box->icon(), seen.Count + 1};
      box->accept();
    }
  });
  answer.start(10);
  bool finished = false;
  Guarded([&] {
    WriteTextReport(s, path);
    finished = true;
  });
  answer.stop();

  // The flag stays false because the error left WriteTextReport before the assignment, and Guarded
  // turned it into the box.
  EXPECT_FALSE(finished);
  EXPECT_EQ(seen.Count, 1);
  EXPECT_EQ(seen.Title, "Mirvanta");
  // Each refusal UnwritableFolder accepts (EACCES, EPERM or EROFS) maps to code 5, whose text this
  // is with a full stop added.
  EXPECT_EQ(seen.Text, "File access denied.");
  EXPECT_EQ(seen.Icon, QMessageBox::Critical);
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace mirvanta
