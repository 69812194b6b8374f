// Choosing the external program and starting it with file 1: a real script that
// records what it was given.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "WindowsTestSupport.h"
#include "platform/qt/ExternalProgram.h"
#include "windows/Controls.h"
#include "windows/StartMessages.h"

namespace mirvanta::test {
namespace {

// A program that writes its argument count, its arguments and its folder, one a line.
std::string RecordingScript(const TempDir& Dir, const std::string& Name) {
  const std::string Path = Dir / Name;
  std::ofstream(Path) << "#!/bin/sh\n"
                         "out=\"$(dirname \"$0\")/args.txt\"\n"
                         "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > \"$out.tmp\"\n"
                         "mv \"$out.tmp\" \"$out\"\n";
  std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
  return Path;
}

QStringList WaitForLines(const std::string& Path) {
  QFile F(QString::fromStdString(Path));
  WaitFor([&] { return F.exists(); });
  if (!F.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(F.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(ExternalProgram, ChosenOnceStartedWithFile1AsOneArgument) {
  TempDir Dir;
  std::filesystem::create_directory(Dir / "my tools");
  std::filesystem::create_directory(Dir / "my roms");
  const std::string Script1 = RecordingScript(Dir, "my tools/emu lator");
  const std::string File1 = Dir / "my roms/game 'one'.nes";
  WriteBytes(File1, SampleFile1());
  WriteBytes(Dir / "my roms/b.nes", SampleFile2());
  Program P;
  ModalScript Script;

  // Chosen while no pair is loaded: remembered, the button stays disabled.
  Script.File(QString::fromStdString(Script1));
  P.Form1.N_EmulIn->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(P.State.ExternalProgram, Script1);
  EXPECT_FALSE(P.Form1.Button_ShellExecute->isEnabled());
  const FileDialogSeen& D = Script.FileDialogs[0];
  EXPECT_EQ(D.ObjectName, QStringLiteral("OpenDialogEmul"));
  EXPECT_EQ(D.Title, QStringLiteral("Определите программу для запуска файла"));
  EXPECT_EQ(D.Filters, (QStringList{"Все файлы (*)", "Исполняемые файлы (*)"}));
  // The programs of this system are files one may execute, whatever their names.
  EXPECT_EQ(D.SelectedFilter, QStringLiteral("Исполняемые файлы"));

  // The load enables it at once; a click starts the program with file 1.
  ASSERT_TRUE(P.Load(File1, Dir / "my roms/b.nes", Script));
  ASSERT_TRUE(P.Form1.Button_ShellExecute->isEnabled());
  QTest::mouseClick(P.Form1.Button_ShellExecute, Qt::LeftButton);
  const QStringList Lines = WaitForLines(Dir / "my tools/args.txt");
  ASSERT_EQ(Lines.size(), 3) << Lines.join('|').toStdString();
  EXPECT_EQ(Lines[0], QStringLiteral("1"));
  EXPECT_EQ(Lines[1].toStdString(), File1);
  EXPECT_EQ(Lines[2], QDir::currentPath());

  // The second choice starts in the folder of the first; cancelling changes nothing.
  Script.FileCancel();
  P.Form1.N_EmulIn->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(Script.FileDialogs[1].Directory.toStdString(), Dir / "my tools");
  EXPECT_EQ(P.State.ExternalProgram, Script1);

  // A name of nothing is taken, and starting it says so.
  Script.File(QString::fromStdString(Dir / "no such program"));
  P.Form1.N_EmulIn->trigger();
  Script.Box(QMessageBox::Ok);
  QTest::mouseClick(P.Form1.Button_ShellExecute, Qt::LeftButton);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Title, QStringLiteral("Mirvanta"));
  EXPECT_EQ(Script.Boxes[0].Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Script.Boxes[0].Text.toStdString(),
            "Ошибка при запуске внешней программы '" + Dir / "no such program" + "': файл не найден");

  // After an unload the button is disabled, the program still chosen.
  Script.On<TForm2>([](TForm2* F) { F->Button_FilesOut->click(); });
  Script.On<TForm2>([](TForm2* F) { F->Button_Cancel->click(); });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_FALSE(P.Form1.Button_ShellExecute->isEnabled());
  EXPECT_EQ(P.State.ExternalProgram, Dir / "no such program");
}

TEST(ExternalProgram, ChoosingWhileLoadedEnablesTheButton) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  EXPECT_FALSE(P.Form1.Button_ShellExecute->isEnabled());
  Script.File(QString::fromStdString(Dir / "tool"));
  P.Form1.N_EmulIn->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_TRUE(P.Form1.Button_ShellExecute->isEnabled());
}

TEST(ExternalProgram, ProgramsFilterListsWhatOneMayExecute) {
  TempDir Dir;
  RecordingScript(Dir, "emu");
  std::ofstream(Dir / "readme.txt") << "text";
  std::filesystem::create_directory(Dir / "sub");
  Program P;
  ModalScript Script;
  P.State.ExternalProgram = Dir / "emu";  // the dialog opens in its folder
  QStringList Listed;
  Script.On<QFileDialog>([&](QFileDialog* D) {
    // What the dialog's list shows once the folder has been read.
    auto* Files = D->findChild<QFileSystemModel*>();
    auto* View = D->findChild<QListView*>(QStringLiteral("listView"));
    WaitFor([&] {
      return Files->rowCount(Files->index(QString::fromStdString(Dir.Path))) >= 3 &&
             View->model()->rowCount(View->rootIndex()) >= 2;
    });
    for (int r = 0; r < View->model()->rowCount(View->rootIndex()); ++r)
      Listed << View->model()->index(r, 0, View->rootIndex()).data().toString();
    D->reject();
  });
  P.Form1.N_EmulIn->trigger();
  ASSERT_TRUE(Script.Done());
  Listed.sort();
  EXPECT_EQ(Listed, (QStringList{"emu", "sub"}));
}

// Names are bytes to the system: a program and a file 1 whose names are not UTF-8
// reach the program exactly as they are on disk.
TEST(ExternalProgram, NamesThatAreNotUtf8PassAsTheirBytes) {
  TempDir Dir;
  const std::string Odd = "caf\xE9 \xFF\xFE \xD0";  // Latin-1 e-acute, stray bytes, a cut sequence
  std::filesystem::create_directory(Dir / Odd);
  const std::string Tool = Dir / (Odd + "/emu");
  std::ofstream(Tool) << "#!/bin/sh\n"
                         "printf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
                         "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n";
  std::filesystem::permissions(Tool, std::filesystem::perms::owner_all);
  const std::string File1 = Dir / (Odd + "/game \x80.nes");
  WriteBytes(File1, SampleFile1());
  WriteBytes(Dir / "b.nes", SampleFile2());

  Program P;
  ModalScript Script;
  P.Form1.SetExternalProgram(Tool);
  P.Form1.OpenPairAtStart(File1, Dir / "b.nes", 32);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(P.State.FileName1, File1);
  QTest::mouseClick(P.Form1.Button_ShellExecute, Qt::LeftButton);
  const std::string Args = Dir / (Odd + "/args");
  WaitFor([&] { return std::filesystem::exists(Args); });
  const Bytes Seen = ReadBytes(Args);
  EXPECT_EQ(std::string(Seen.begin(), Seen.end()), "1|" + File1);
}

// What cannot start, and the reason the message gives after the program's name.
TEST(ExternalProgram, WhatCannotStartAndWhy) {
  EnsureApp();
  TempDir Dir;
  std::ofstream(Dir / "not executable") << "#!/bin/sh\n";
  std::ofstream(Dir / "not a program") << "\x7f" "ELF but nothing more";
  std::filesystem::permissions(Dir / "not a program", std::filesystem::perms::owner_all);
  const struct {
    std::string Program, Reason;
  } cases[] = {
      {Dir / "missing", "файл не найден"},
      {Dir / "missing/deeper", "файл не найден"},
      {Dir / "not executable", "нет права на запуск (файл не помечен как исполняемый или недоступен)"},
      {Dir.Path, "это папка, а не программа"},
      {Dir / "not a program", "файл не является программой, которую может запустить система"},
  };
  for (const auto& c : cases) {
    int error = 0;
    EXPECT_FALSE(StartExternalProgram(c.Program, "x", &error)) << c.Program;
    EXPECT_EQ(StartFailedText(c.Program, error),
              "Ошибка при запуске внешней программы '" + c.Program + "': " + c.Reason);
  }
  EXPECT_FALSE(StartExternalProgram("", "x"));
}

// A launcher that hands over one file gets the message in a box, not only on
// standard error, which nobody reads there.
TEST(ExternalProgram, OneFileFromALauncherIsToldInABox) {
  EnsureApp();
  const CommandLine line = ParseCommandLine(std::vector<std::string>{"/roms/one.nes"});
  ASSERT_TRUE(TroubleForTheWindow(line));
  EXPECT_FALSE(TroubleForTheWindow(ParseCommandLine(std::vector<std::string>{"--report", "r", "a"})));
  EXPECT_FALSE(TroubleForTheWindow(ParseCommandLine(std::vector<std::string>{"-L", "x"})));
  ModalScript Script;
  Script.Box(QMessageBox::Ok);
  QtPrompts prompts;
  EXPECT_EQ(ShowCommandLineTrouble(line, prompts), 2);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Title, QStringLiteral("Mirvanta"));
  EXPECT_EQ(Script.Boxes[0].Text,
            QStringLiteral("Для окна укажите два файла (ФАЙЛ1 и ФАЙЛ2) или ни одного"));
}


// The next start as the program makes it: the windows built over a fresh state, with
// whatever the settings file holds.
struct NextStart {
  ComparisonState State;
  QtPrompts Prompts;
  TForm1 Form1{State, Prompts};
  TForm2 Form2{State, Prompts, &Form1};
  NextStart() { Form1.AttachForm2(&Form2); }
  ~NextStart() {
    State.File1.CloseQuietly();
    State.File2.CloseQuietly();
    State.LastRange = -1;
  }
  bool Load(const std::string& Name1, const std::string& Name2, ModalScript& Script) {
    Script.On<TForm2>([Name1, Name2](TForm2* F) {
      F->Edit1->setText(QString::fromStdString(Name1));
      F->Edit2->setText(QString::fromStdString(Name2));
      F->Button_OK->click();
    });
    Form1.N_FilesInClick();
    return Script.Done() && State.LastRange >= 0;
  }
};

TEST(ExternalProgram, TheMenusChoiceIsRememberedForTheNextStart) {
  TempDir Dir;
  const std::string Emu = RecordingScript(Dir, "emu"), Other = RecordingScript(Dir, "other");
  WriteBytes(Dir / "a.bin", SampleFile1());
  WriteBytes(Dir / "b.bin", SampleFile2());
  const QString Settings = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/mirvanta/mirvanta.conf";
  {
    Program P;  // starts with no program remembered
    ModalScript Script;
    EXPECT_TRUE(P.State.ExternalProgram.empty());
    EXPECT_TRUE(P.Form1.Button_ShellExecute->toolTip().isEmpty());
    Script.File(QString::fromStdString(Emu));
    P.Form1.N_EmulIn->trigger();
    ASSERT_TRUE(Script.Done());
  }
  ASSERT_TRUE(QFile::exists(Settings));
  {
    NextStart Next;
    ModalScript Script;
    EXPECT_EQ(Next.State.ExternalProgram, Emu);
    EXPECT_FALSE(Next.Form1.Button_ShellExecute->isEnabled()) << "enabled by a load";
    ASSERT_TRUE(Next.Load(Dir / "a.bin", Dir / "b.bin", Script));
    EXPECT_TRUE(Next.Form1.Button_ShellExecute->isEnabled());
    EXPECT_EQ(Next.Form1.Button_ShellExecute->toolTip().toStdString(), Emu);
    // The command line's program wins for this run and is not remembered.
    Next.Form1.SetExternalProgram(Other);
    EXPECT_EQ(Next.Form1.Button_ShellExecute->toolTip().toStdString(), Other);
    QTest::mouseClick(Next.Form1.Button_ShellExecute, Qt::LeftButton);
    EXPECT_EQ(WaitForLines(Dir / "args.txt").value(1).toStdString(), Dir / "a.bin");
  }
  EXPECT_EQ(NextStart().State.ExternalProgram, Emu);
  // A program gone since is forgotten quietly.
  std::filesystem::remove(Emu);
  EXPECT_TRUE(NextStart().State.ExternalProgram.empty());
  // Without the settings file, the first run's window.
  QFile::remove(Settings);
  NextStart Fresh;
  EXPECT_TRUE(Fresh.State.ExternalProgram.empty());
  EXPECT_TRUE(Fresh.Form1.Button_ShellExecute->toolTip().isEmpty());
  EXPECT_FALSE(QFile::exists(Settings));
}

}  // namespace
}  // namespace mirvanta::test
