// Takes a screenshot of the program as a user sees it after loading a sample pair
// through the dialog and applying one range. Run under a display, e.g.
//   xvfb-run -a build/default/tests/windows/mirvanta_screenshot window.png [start.png dialog.png search.png bytes.png]
// The optional names also get the window at start and the file selection dialog.
// The language follows the environment as the program's does: LANGUAGE=en takes the
// English windows.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "ModalScript.h"
#include "WaitFor.h"
#include "support/TempDir.h"
#include "core/ComparisonState.h"
#include "diagrams/Diagrams.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtPrompts.h"
#include "windows/Icon.h"
#include "windows/BytesWindow.h"
#include "windows/MainModule.h"
#include "windows/SearchWindow.h"
#include "windows/PreModule.h"

namespace {

void Write(const QString& Path, const std::vector<char>& Data) {
  std::ofstream Out(Path.toStdString(), std::ios::binary);
  Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

// Shows W as it now is: waits until it is on screen and has painted itself anew, so a
// grab taken next holds the state and not an earlier frame.
bool Painted(QWidget* W) {
  if (!W || !QTest::qWaitForWindowExposed(W)) return false;
  struct PaintSeen : QObject {
    bool Seen = false;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Paint) Seen = true;
      return false;
    }
  } Watch;
  W->installEventFilter(&Watch);
  W->update();
  const bool Done = mirvanta::test::WaitFor([&] { return Watch.Seen; });
  W->removeEventFilter(&Watch);
  return Done;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirvanta;
  SetLanguage(EnvironmentLanguage());
  Application App(argc, argv);
  App.setWindowIcon(MirvantaIcon());
  const QString Out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window.png");

  // A 128 KiB "cartridge" and a patched copy: ten ranges of various sizes.
  test::TempDir Dir;
  std::vector<char> One(128 * 1024), Two;
  for (std::size_t i = 0; i < One.size(); ++i) One[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
  Two = One;
  const std::size_t Starts[] = {0x10, 0x1F3, 0x2000, 0x2100, 0x5000, 0x7FF0, 0xA000, 0xC800,
                                0x10000, 0x1F000};
  std::size_t Length = 4;
  for (std::size_t S : Starts) {
    for (std::size_t i = S; i < S + Length && i < Two.size(); ++i) Two[i] = static_cast<char>(~Two[i]);
    Length = Length * 3 % 1000 + 1;
  }
  const QString A = QString::fromStdString(Dir / "game.nes");
  const QString B = QString::fromStdString(Dir / "game (patched).nes");
  Write(A, One);
  Write(B, Two);

  ComparisonState State;
  QtPrompts Prompts;
  TForm1 Form1(State, Prompts);
  TForm2 Form2(State, Prompts, &Form1);
  Form1.AttachForm2(&Form2);
  Form1.show();
  if (!QTest::qWaitForWindowExposed(&Form1)) return 1;

  auto Grab = [](QWidget* W) {
    const QRect F = W->frameGeometry();
    return W->screen()->grabWindow(0, F.x(), F.y(), F.width(), F.height());
  };
  if (argc > 2) Grab(&Form1).save(QString::fromLocal8Bit(argv[2]));

  test::ModalScript Script;
  Script.On<TForm2>([&](TForm2* D) {
    D->Edit1->setText(A);
    D->Edit2->setText(B);
    if (argc > 3) {
      Painted(D);
      Grab(D).save(QString::fromLocal8Bit(argv[3]));
    }
    D->Button_OK->click();
  });
  Form1.N_FilesInClick();
  if (State.LastRange < 1) return 2;

  // Select the second range on the absolute diagram and apply it.
  QWidget* Bars = Form1.Pictures().PaintBox2();
  const TRange& R = State.Ranges[1];
  const QPoint At(60, (R.BarTop + R.BarBottom - 1) / 2);
  QTest::mouseClick(Bars, Qt::LeftButton, {}, At);
  QTest::mouseClick(Bars, Qt::LeftButton, {}, At);
  test::WaitFor([&] { return State.Ranges[1].Applied; });
  Painted(&Form1);

  const QPixmap Shot = Grab(&Form1);
  if (!Shot.save(Out)) return 3;

  // With a fourth name: ranges 3 to 6 selected, the search started over them, and
  // the search window and the main window with its marks taken.
  if (argc > 4) {
    Form1.Pictures().SelectRange(2);
    Form1.Pictures().ExtendSelection(5);
    Form1.RangesChanged();
    Form1.N_Search->trigger();
    if (!Painted(Form1.Search)) return 4;
    Form1.Search->AnswerClick(Reply::Absent);
    Painted(Form1.Search);
    Painted(&Form1);
    Grab(Form1.Search).save(QString::fromLocal8Bit(argv[4]));
    Grab(&Form1).save(QString::fromLocal8Bit(argv[4]) + QStringLiteral(".main.png"));
    Form1.Search->FinishClick();
  }
  // With a fifth name: the bytes window around the current range.
  if (argc > 5) {
    Form1.N_Bytes->trigger();
    if (!Painted(Form1.Bytes)) return 5;
    Grab(Form1.Bytes).save(QString::fromLocal8Bit(argv[5]));
  }
  std::printf("%s: %dx%d, range 2 applied: %d\n", qPrintable(Out), Shot.width(), Shot.height(),
              State.Ranges[1].Applied ? 1 : 0);
  State.File1.CloseQuietly();
  State.File2.CloseQuietly();
  State.LastRange = -1;
  return 0;
}
