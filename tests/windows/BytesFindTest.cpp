// A find in the bytes window runs beside it: over a huge pair the window answers,
// shows how far the find has come, and Esc, the stop button or a close end it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "WindowsTestSupport.h"
#include "windows/BytesView.h"
#include "windows/BytesWindow.h"

namespace mirvanta::test {
namespace {

// Two sparse files of 64 GiB differing in one byte, made the loaded pair by hand: the
// scan would read them whole. A find through them takes seconds.
class HugePair : public ::testing::Test {
 protected:
  void SetUp() override {
    const Pos Length = Pos{64} << 30;
    for (const char* Name : {"a.bin", "b.bin"}) {
      std::ofstream(Dir / Name).put('\0');
      std::filesystem::resize_file(Dir / Name, static_cast<std::uintmax_t>(Length));
    }
    {
      std::fstream Two(Dir / "b.bin", std::ios::in | std::ios::out | std::ios::binary);
      Two.seekp(0x1000);
      Two.put('\x52');
    }
    ComparisonState& S = P.State;
    ASSERT_TRUE(S.File1.OpenReadOnly(Dir / "a.bin"));
    ASSERT_TRUE(S.File2.OpenReadOnly(Dir / "b.bin"));
    S.FileLength = Length;
    TRange R;
    R.Start = 0x1000;
    R.Length = 1;
    S.Ranges.push_back(R);
    S.LastRange = 0;
    // A table an earlier test left remembered is gone with its folder.
    QSettings(QStringLiteral("mirvanta"), QStringLiteral("mirvanta")).remove(QStringLiteral("BytesView"));
    P.Form1.N_BytesClick();
    W = P.Form1.Bytes;
    ASSERT_TRUE(W && W->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    // Past the only 52: nothing further on matches.
    W->View->MoveCursor(0x2000);
    W->FindEdit->setText(QStringLiteral("00") + QStringLiteral(" ??").repeated(254) + QStringLiteral(" 52"));
  }

  // Starts a find and waits until it has shown some progress.
  void StartFind() {
    W->FindClick(true);
    ASSERT_TRUE(W->Finding());
    QTRY_VERIFY(W->FindProgress->value() > 0);
  }

  void ExpectIdle() {
    EXPECT_FALSE(W->Finding());
    EXPECT_FALSE(W->FindProgress->isVisible());
    EXPECT_FALSE(W->FindStop->isVisible());
    EXPECT_TRUE(W->FindNext->isEnabled());
    EXPECT_TRUE(P.Form1.N_FilesIn->isEnabled()) << "the main window's ranges let go";
  }

  TempDir Dir;
  Program P;
  BytesWindow* W = nullptr;
};

TEST_F(HugePair, TheWindowAnswersWhileFindingAndEscStopsIt) {
  ExpectIdle();
  // Enter in the field, and Esc there (or anywhere in the window) stops it.
  for (QWidget* EscTo : {static_cast<QWidget*>(W->FindEdit), static_cast<QWidget*>(W->View)}) {
    W->FindEdit->setFocus();
    QTest::keyClick(W->FindEdit, Qt::Key_Return);
    ASSERT_TRUE(W->Finding());
    QTRY_VERIFY(W->FindProgress->value() > 0);
    EXPECT_TRUE(W->FindStop->isVisible());
    EXPECT_FALSE(W->FindNext->isEnabled());
    EXPECT_FALSE(P.Form1.N_FilesIn->isEnabled()) << "no unload under a running find";

    // The view still takes keys, and a second find waits for the first.
    W->View->setFocus();
    const Pos Cursor = W->View->Cursor();
    QTest::keyClick(W->View, Qt::Key_Right);
    EXPECT_EQ(W->View->Cursor(), Cursor + 1);
    W->FindClick(false);
    ASSERT_TRUE(W->Finding());

    EscTo->setFocus();
    QTest::keyClick(EscTo, Qt::Key_Escape);
    QTRY_VERIFY(!W->Finding());
    ExpectIdle();
    EXPECT_EQ(W->Status->text(), QStringLiteral("Поиск остановлен."));
    EXPECT_EQ(W->View->Cursor(), Cursor + 1) << "a stopped find moves nothing";
    EXPECT_EQ(W->View->FoundStart(), -1);
  }
}

TEST_F(HugePair, TheStopButtonAndAClose) {
  StartFind();
  QTest::mouseClick(W->FindStop, Qt::LeftButton);
  QTRY_VERIFY(!W->Finding());
  ExpectIdle();

  StartFind();
  W->close();  // waits for the find: it reads the pair's files
  ExpectIdle();
  EXPECT_EQ(W->Status->text(), QStringLiteral("Поиск остановлен."));
}

// Back from the cursor the search meets the 52 at once, across the whole pattern.
TEST_F(HugePair, AMatchBackFromTheCursor) {
  W->FindFile->setCurrentIndex(1);
  W->FindEdit->setText(QStringLiteral("00 ?? 00") + QStringLiteral(" ??").repeated(251) + QStringLiteral(" 00 52"));
  W->FindClick(false);
  QTRY_VERIFY(!W->Finding());
  EXPECT_EQ(W->View->Cursor(), 0x1000 - 255);
  EXPECT_EQ(W->View->FoundStart(), 0x1000 - 255);
  ExpectIdle();
}

}  // namespace
}  // namespace mirvanta::test
