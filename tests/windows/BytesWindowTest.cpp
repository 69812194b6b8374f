// The bytes window on a real pair: it follows the main window's current range, goes
// to offsets and range numbers, finds bytes and text, and a click picks a range.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

#include "WindowsTestSupport.h"
#include "platform/NumberText.h"
#include "windows/BytesView.h"
#include "windows/BytesWindow.h"

namespace mirvanta::test {
namespace {

// 64 KiB; file 2 differs at 0x100..0x10F, 0x8000..0x8003 (A9 00 8D 01) and
// 0xFF00..0xFF0F. File 1 holds "HELLO" at 0x3000, file 2 bytes 80 81 at 0x9000
// (outside any range: file 1 has them too).
class BytesPair : public ::testing::Test {
 protected:
  void SetUp() override {
    Bytes One(0x10000);
    for (std::size_t i = 0; i < One.size(); ++i) One[i] = static_cast<std::uint8_t>(i * 7 % 61 + 1);
    std::copy_n("HELLO", 5, One.begin() + 0x3000);
    One[0x9000] = 0x80, One[0x9001] = 0x81;
    Bytes Two = One;
    for (int i = 0; i < 16; ++i) Two[0x100 + i] ^= 0x5A, Two[0xFF00 + i] ^= 0x33;
    const std::uint8_t Code[] = {0xA9, 0x00, 0x8D, 0x01};
    std::copy_n(Code, 4, Two.begin() + 0x8000);
    WriteBytes(Dir / "a.bin", One);
    WriteBytes(Dir / "b.bin", Two);
    ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script));
    ASSERT_EQ(P.State.LastRange, 2);
    // A table an earlier test left remembered is gone with its folder.
    QSettings(QStringLiteral("mirvanta"), QStringLiteral("mirvanta")).remove(QStringLiteral("BytesView"));
    P.Form1.N_Bytes->trigger();
    W = P.Form1.Bytes;
    ASSERT_TRUE(W && W->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
  }
  void TearDown() override {
    EXPECT_TRUE(Script.Done());
    for (const TRange& R : P.State.Ranges) EXPECT_FALSE(R.Applied) << "nothing here toggles";
  }

  bool InView(Pos Offset) const {
    const Pos Row = Offset / 16;
    return Row >= W->View->Top() && Row < W->View->Top() + W->View->VisibleRows();
  }
  void GoTo(const QString& Typed) {
    W->GoToEdit->setText(Typed);
    QTest::keyClick(W->GoToEdit, Qt::Key_Return);
  }
  void Find(const QString& Typed, int Kind, int File, bool Forward = true) {
    W->FindEdit->setText(Typed);
    W->FindKind->setCurrentIndex(Kind);
    W->FindFile->setCurrentIndex(File);
    W->FindClick(Forward);
    QTRY_VERIFY(!W->Finding());
  }
  QColor Pixel(Pos Offset, int File) {
    const QImage Image = W->View->grab().toImage();
    return Image.pixelColor(W->View->CellCentre(Offset, File) + QPoint(0, 1 - W->View->LineHeight() / 2));
  }

  TempDir Dir;
  Program P;
  ModalScript Script;
  BytesWindow* W = nullptr;
};

TEST_F(BytesPair, FollowsTheCurrentRangeAndScrollsOverTheFile) {
  EXPECT_EQ(W->View->Cursor(), 0x100);
  EXPECT_TRUE(InView(0x100));
  EXPECT_EQ(W->windowTitle(), QStringLiteral("Байты участка"));

  P.Key(P.Form1.Memo1, Qt::Key_Down);  // the main window's keys move the range
  EXPECT_EQ(P.State.CurrentRange, 1);
  EXPECT_EQ(W->View->Cursor(), 0x8000);
  EXPECT_TRUE(InView(0x8000));
  P.ClickBar(2);  // and its clicks
  EXPECT_EQ(W->View->Cursor(), 0xFF00);
  EXPECT_TRUE(InView(0xFF0F));

  // The current range's bytes are marked; differing ones in colour.
  EXPECT_EQ(Pixel(0xFF00, 1), QColor(0xFF, 0xEE, 0x99));
  EXPECT_EQ(Pixel(0xFF10, 1), QColor(Qt::white));

  // Keys and the wheel scroll to the ends and stop there.
  QTest::keyClick(W->View, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(W->View->Cursor(), 0xFFFF);
  const Pos LastTop = 0x1000 - W->View->VisibleRows();
  EXPECT_EQ(W->View->Top(), LastTop);
  QTest::keyClick(W->View, Qt::Key_Down);
  EXPECT_EQ(W->View->Top(), LastTop);
  QWheelEvent Up(QPointF(50, 50), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(W->View, &Up);
  EXPECT_EQ(W->View->Top(), LastTop - 3);
  EXPECT_EQ(W->ScrollBar->value(), LastTop - 3);
  QTest::keyClick(W->View, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(W->View->Top(), 0);
  EXPECT_EQ(P.State.CurrentRange, 2) << "the view's own keys leave the range";
}

TEST_F(BytesPair, GoToAnOffsetOrARangeNumber) {
  GoTo(QStringLiteral("0xFF05"));
  EXPECT_EQ(P.State.CurrentRange, 2);
  EXPECT_EQ(W->View->Cursor(), 0xFF05);
  EXPECT_TRUE(InView(0xFF05));

  GoTo(QStringLiteral("20480"));  // 0x5000: between ranges, nearer range 2 (0x8000)
  EXPECT_EQ(P.State.CurrentRange, 1);
  EXPECT_EQ(W->View->Cursor(), 0x5000);
  EXPECT_TRUE(InView(0x5000)) << "the view stays where the user went";

  GoTo(QStringLiteral("№ 1"));
  EXPECT_EQ(P.State.CurrentRange, 0);
  EXPECT_EQ(W->View->Cursor(), 0x100);
  EXPECT_TRUE(W->Status->text().contains(QStringLiteral("участок № 1")));

  Script.Box(QMessageBox::Ok);
  GoTo(QStringLiteral("#9"));
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Text, QStringLiteral("Участка с таким номером нет: их всего 3."));
  EXPECT_EQ(P.State.CurrentRange, 0);

  // Ctrl+G in the main window brings the field up.
  W->View->setFocus();
  P.Form1.N_GoTo->trigger();
  EXPECT_TRUE(W->isVisible());
  EXPECT_EQ(W->focusWidget(), W->GoToEdit);
}

TEST_F(BytesPair, FindsBytesAndTextInEitherFile) {
  Find(QStringLiteral("A9 ?? 8D"), 0, 1);  // file 2
  EXPECT_EQ(W->View->Cursor(), 0x8000);
  EXPECT_EQ(W->View->FoundStart(), 0x8000);
  EXPECT_TRUE(W->Status->text().contains(QStringLiteral("8000h: участок № 2")));
  EXPECT_EQ(Pixel(0x8001, 2), QColor(0x30, 0x60, 0xC0));
  W->FindClick(true);  // no second one
  QTRY_VERIFY(!W->Finding());
  EXPECT_EQ(W->Status->text(), QStringLiteral("Дальше не найдено."));

  Find(QStringLiteral("A9 ?? 8D"), 0, 0);  // not in file 1
  EXPECT_EQ(W->View->Cursor(), 0x8000);
  Find(QStringLiteral("HELLO"), 1, 0, false);  // back from the cursor
  EXPECT_EQ(W->View->Cursor(), 0x3000);
  EXPECT_EQ(P.State.CurrentRange, 0) << "finding alone picks no range";

  // Through a table file; its broken line is reported and the rest read.
  std::ofstream(Dir / "game.tbl") << "80=H\r\n81=I\r\nbroken\r\n82=" << std::string(33, 'x') << "\r\n";
  Script.Box(QMessageBox::Ok);
  ASSERT_TRUE(W->LoadTable(QString::fromStdString(Dir / "game.tbl"), true));
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_TRUE(Script.Boxes[0].Text.contains(
      QStringLiteral("не прочитаны строки 3: ожидается XX=текст; 4: текст длиннее 32 знаков.")))
      << Script.Boxes[0].Text.toStdString();
  EXPECT_EQ(W->TextChoice->currentIndex(), 3);
  W->View->MoveCursor(0);
  Find(QStringLiteral("HI"), 1, 1);
  EXPECT_EQ(W->View->Cursor(), 0x9000);

  Script.Box(QMessageBox::Ok);
  Find(QStringLiteral("Ж"), 1, 1);  // not in the table
  ASSERT_EQ(Script.Boxes.size(), 2u);
  EXPECT_EQ(W->View->Cursor(), 0x9000);

  // Longer than a find takes, as bytes or as text.
  for (const auto& [Typed, Kind] : {std::pair{QStringLiteral("A9 ??").repeated(129), 0},
                                    std::pair{QStringLiteral("HI").repeated(129), 1}}) {
    Script.Box(QMessageBox::Ok);
    Find(Typed, Kind, 1);
    EXPECT_TRUE(Script.Boxes.back().Text.contains(QStringLiteral("не больше 256 байт")));
  }
  EXPECT_EQ(Script.Boxes.size(), 4u);
  EXPECT_EQ(W->View->Cursor(), 0x9000);
}

TEST_F(BytesPair, AClickOnAByteMakesItsRangeOrTheNearestCurrent) {
  W->View->MoveCursor(0xFF08);
  const int Top = static_cast<int>(W->View->Top());
  QTest::mouseClick(W->View, Qt::LeftButton, {}, W->View->CellCentre(0xFF08, 2));
  EXPECT_EQ(P.State.CurrentRange, 2);
  EXPECT_EQ(W->View->Cursor(), 0xFF08);
  EXPECT_EQ(W->View->Top(), Top) << "a click does not move the view";
  // A second click on the current range toggles nothing (checked at the end).
  QTest::mouseClick(W->View, Qt::LeftButton, {}, W->View->CellCentre(0xFF09, 1));
  EXPECT_EQ(P.State.CurrentRange, 2);

  W->View->MoveCursor(0x7000);
  QTest::mouseClick(W->View, Qt::LeftButton, {}, W->View->CellCentre(0x7002, 1));
  EXPECT_EQ(P.State.CurrentRange, 1);  // 0x8000 is nearer than 0x10F
  EXPECT_EQ(W->View->Cursor(), 0x7002);
  EXPECT_TRUE(InView(0x7002));
}

TEST_F(BytesPair, AFileCutShortBehindOurBackIsToldInTheViewNotInABoxPerPaint) {
  P.ClickBar(2);  // the view at 0xFF00, the range's background in sight
  ASSERT_EQ(Pixel(0xFF00, 1), QColor(0xFF, 0xEE, 0x99));
  std::filesystem::resize_file(Dir / "b.bin", 0x100);
  const QImage Image = W->View->grab().toImage();
  // No rows drawn: the current range's background is nowhere.
  for (int y = 0; y < Image.height(); y += 2)
    for (int x = 0; x < Image.width(); x += 2)
      ASSERT_NE(Image.pixelColor(x, y), QColor(0xFF, 0xEE, 0x99));
  EXPECT_TRUE(Script.Boxes.empty());
  std::filesystem::resize_file(Dir / "b.bin", 0x10000);  // for the unload at the end
}

TEST_F(BytesPair, TheTextChoiceIsRememberedAndAppliedRangesToldApart) {
  emit W->TextChoice->activated(1);
  EXPECT_EQ(W->View->Text().Kind(), TextKind::Windows1251);
  {
    BytesWindow Again(P.State, P.Prompts, P.Form1);
    EXPECT_EQ(Again.TextChoice->currentIndex(), 1);
  }
  std::ofstream(Dir / "t.tbl") << "41=A\n";
  ASSERT_TRUE(W->LoadTable(QString::fromStdString(Dir / "t.tbl"), true));
  {
    BytesWindow Again(P.State, P.Prompts, P.Form1);
    EXPECT_EQ(Again.View->Text().Kind(), TextKind::Table);
    EXPECT_EQ(Again.TableName->text(), QStringLiteral("t.tbl"));
  }
  // A remembered table gone, or with nothing left to read, gives way to ASCII with a
  // message, and ASCII is remembered.
  const std::vector<std::pair<std::string, QString>> Broken = {
      {"", QStringLiteral("Не удалось прочитать файл таблицы")},
      {"41=" + std::string(1000000, 'a') + "\n", QStringLiteral("строки 1: текст длиннее 32 знаков")},
  };
  for (const auto& [Content, Told] : Broken) {
    ASSERT_TRUE(W->LoadTable(QString::fromStdString(Dir / "t.tbl"), true));
    if (Content.empty())
      std::filesystem::remove(Dir / "t.tbl");
    else
      std::ofstream(Dir / "t.tbl") << Content;
    Script.Box(QMessageBox::Ok);
    {
      BytesWindow Again(P.State, P.Prompts, P.Form1);
      EXPECT_EQ(Again.View->Text().Kind(), TextKind::Ascii);
      ASSERT_EQ(Script.Boxes.size(), 1u);
      EXPECT_TRUE(Script.Boxes[0].Text.contains(Told)) << Script.Boxes[0].Text.toStdString();
      EXPECT_TRUE(Script.Boxes[0].Text.contains(QStringLiteral("Текст показан в ASCII.")));
    }
    BytesWindow Later(P.State, P.Prompts, P.Form1);  // no second message
    EXPECT_EQ(Later.TextChoice->currentIndex(), 0);
    Script.Boxes.clear();
    std::ofstream(Dir / "t.tbl") << "41=A\n";
  }

  P.ClickBar(0);  // the current range: applied
  ASSERT_TRUE(P.State.Ranges[0].Applied);
  EXPECT_EQ(Pixel(0x100, 1), QColor(0x9C, 0xDC, 0x8C));
  P.ClickBar(1);  // another range current: the view goes there
  W->View->ScrollTo(0);
  EXPECT_EQ(Pixel(0x100, 1), QColor(0xC8, 0xF0, 0xC8));
  P.Form1.N_AllRangesToRight->trigger();
  EXPECT_EQ(Pixel(0x100, 1), QColor(0xEC, 0xEC, 0xEC));
}

// Every byte but E read as 32 characters, the longest a table allows: each squeezed
// into its own cell, the next cell untouched.
TEST_F(BytesPair, TheLongestTableEntriesStayInTheirCells) {
  std::ofstream Table(Dir / "wide.tbl");
  for (int b = 0; b < 256; ++b)
    if (b != 'E') Table << IntToHex(b, 2) << '=' << std::string(32, 'W') << '\n';
  Table.close();
  ASSERT_TRUE(W->LoadTable(QString::fromStdString(Dir / "wide.tbl"), true));
  W->View->MoveCursor(0x3000);  // "HELLO": H, then E drawn as a dot
  const QImage Image = W->View->grab().toImage();
  const int CW = W->View->CharWidth(), LH = W->View->LineHeight();
  const RowLayout L = W->View->Layout();
  const QPoint Hex = W->View->CellCentre(0x3000, 1);
  const int Left = Hex.x() - CW - L.Hex1() * CW;  // the view's margin
  const int Top = Hex.y() - LH / 2;
  auto Ink = [&](int Column) {  // in the upper half of a text cell of the row
    int n = 0;
    for (int x = Left + (L.Text1() + Column) * CW + 1; x < Left + (L.Text1() + Column + 1) * CW - 1; ++x)
      for (int y = Top + 1; y < Top + LH / 2; ++y) n += Image.pixelColor(x, y) != Image.pixelColor(Left + (L.Text1() + 17) * CW, y);
    return n;
  };
  EXPECT_GT(Ink(0), 0) << "H's Ws are drawn";
  EXPECT_EQ(Ink(1), 0) << "none of them over E's cell";
}

// A scroll bar counts in int: past 2^30 rows (16 GiB) a step covers several rows,
// and both ends still meet the file's ends.
TEST(BytesViewScrollBar, ReachesBothEndsOfAHugeFile) {
  EnsureApp();
  ComparisonState S;
  S.LastRange = 0;
  S.FileLength = Pos{1} << 40;
  QScrollBar Bar(Qt::Vertical);
  BytesView View(S, &Bar, nullptr);
  View.resize(View.minimumSize());
  View.Refresh();
  const Pos Last = RowGeometry{S.FileLength}.LastTopRow(View.VisibleRows());
  EXPECT_EQ(Bar.maximum(), 1 << 30);
  View.ScrollTo(Last);
  EXPECT_EQ(Bar.value(), Bar.maximum());
  Bar.setValue(Bar.maximum() / 2);
  EXPECT_NEAR(static_cast<double>(View.Top()), Last / 2.0, Last / double(1 << 29));
  Bar.setValue(0);
  EXPECT_EQ(View.Top(), 0);
  Bar.setValue(Bar.maximum());
  EXPECT_EQ(View.Top(), Last);
}

}  // namespace
}  // namespace mirvanta::test
