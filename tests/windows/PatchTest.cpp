// "Результаты -> в патч . . .": the patch of the applied ranges, saved through the real
// dialog, applied by our own readers to file 1 as it was before the opening.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <filesystem>

#include "WindowsTestSupport.h"
#include "patches/Patches.h"
#include "platform/EInOutError.h"
#include "windows/AppliedPatch.h"
#include "windows/Controls.h"
#include "windows/WindowTexts.h"

namespace mirvanta::test {
namespace {

// The records of an IPS patch written without runs: offset and size.
std::vector<std::pair<Pos, Pos>> IpsRecords(const Bytes& P) {
  std::vector<std::pair<Pos, Pos>> Out;
  // Records start after the 5-byte header. Each is a 3-byte big-endian offset, a 2-byte big-endian
  // size, then that many data bytes; e.g. 00 01 00 00 10 gives (0x100, 16) and moves At on by 5 +
  // 16 = 21.
  std::size_t At = 5;
  // The scan stops at the three-byte end marker, or when fewer than three bytes remain, so a patch
  // cut short yields the records read so far.
  while (At + 3 <= P.size() && !(P[At] == 'E' && P[At + 1] == 'O' && P[At + 2] == 'F')) {
    const Pos Offset = P[At] << 16 | P[At + 1] << 8 | P[At + 2];
    const Pos Size = P[At + 3] << 8 | P[At + 4];
    Out.emplace_back(Offset, Size);
    At += 5 + static_cast<std::size_t>(Size);
  }
  return Out;
}

std::vector<std::string> Names(const TempDir& Dir) {
  std::vector<std::string> Out;
  for (const auto& E : std::filesystem::directory_iterator(Dir.Path))
    Out.push_back(E.path().filename().string());
  // Sorted, so a comparison with a listed vector does not depend on the order in which the
  // directory yields its entries.
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The save dialog: the filter entry chosen, then the name typed and confirmed.
void SaveAs(ModalScript& Script, const QString& Filter, const std::string& Name) {
  // The handler waits in the script for the next file dialog that opens, then fills it in and
  // accepts it in place of a user.
  Script.On<QFileDialog>([Filter, Name](QFileDialog* D) {
    D->selectNameFilter(Filter);
    // The name entry is reached by its object name inside the dialog.
    D->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(Name));
    // accept is virtual, so the file dialog's own handling of the typed name and the chosen filter
    // runs despite the cast.
    static_cast<QDialog*>(D)->accept();
  });
}

// As the user does it: the menu opens (and looks at the ranges), the item is chosen.
void ChoosePatchItem(Program& P) {
  // Opening the menu is what refreshes the item's enabled state from the ranges, so it is
  // signalled before the item is triggered.
  emit P.Form1.N1->aboutToShow();
  P.Form1.N_Patch->trigger();
}

bool PatchItemEnabled(Program& P) {
  emit P.Form1.N1->aboutToShow();
  return P.Form1.N_Patch->isEnabled();
}

TEST(Patch, ItemFollowsTheReportAndIsEnabledWhileARangeIsApplied) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  // The patch item must directly follow the text report item in the menu.
  const QList<QAction*> Items = P.Form1.N1->actions();
  const auto Txt = Items.indexOf(P.Form1.N_TXT);
  ASSERT_EQ(Items.value(Txt + 1), P.Form1.N_Patch);
  // The ampersand marks the shortcut letter, so it is removed before the caption is compared.
  EXPECT_EQ(P.Form1.N_Patch->text().remove(QLatin1Char('&')), QStringLiteral("Результаты -> в патч . . ."));
  // No pair is loaded yet, so there is nothing a patch could hold.
  EXPECT_FALSE(PatchItemEnabled(P));

  ASSERT_TRUE(P.LoadSample(Dir, Script));
  // Loaded, but nothing applied: still disabled.
  EXPECT_FALSE(PatchItemEnabled(P));
  P.ClickBar(0);  // the selected range: applied
  EXPECT_TRUE(PatchItemEnabled(P));
  // A second click takes the range back, leaving nothing applied.
  P.ClickBar(0);
  EXPECT_FALSE(PatchItemEnabled(P));
  P.Form1.N_AllRangesInvertion->trigger();
  // No menu opening here: the commands that change all ranges update the item themselves.
  EXPECT_TRUE(P.Form1.N_Patch->isEnabled());
  P.Form1.N_AllRangesToRight->trigger();
  EXPECT_FALSE(P.Form1.N_Patch->isEnabled());
  // Every range is applied again, so the unloading below has something to put back.
  P.Form1.N_AllRangesInvertion->trigger();

  // Unloading (ranges put back, then Cancel in the dialog) disables it.
  Script.On<TForm2>([](TForm2* D) { D->Button_FilesOut->click(); });
  // Yes answers the question that puts the applied ranges back; then the reopened dialog is
  // cancelled, and the item must be off both before and after the menu opens.
  Script.Box(QMessageBox::Yes);
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });
  P.Form1.N_FilesInClick();
  // Done holds only when every queued answer was used.
  ASSERT_TRUE(Script.Done());
  EXPECT_FALSE(P.Form1.N_Patch->isEnabled());
  EXPECT_FALSE(PatchItemEnabled(P));
}

TEST(Patch, HoldsOnlyTheAppliedRangesAndGivesFile1AsItStands) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  P.ClickBar(0);  // applied
  P.ClickBar(2);  // selected
  P.ClickBar(2);  // applied; range 1 stays as it was
  // File 1 now holds ranges 0 and 2 applied. It must differ from the sample, or the patch checks
  // below would prove nothing.
  const Bytes Now = ReadBytes(Dir / "a.bin");
  ASSERT_NE(Now, SampleFile1());

  Script.File(QString::fromStdString(Dir / "kept.ips"));
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.FileDialogs.size(), 1u);
  const FileDialogSeen& D = Script.FileDialogs[0];
  EXPECT_EQ(D.ObjectName, QStringLiteral("SavePatchDialog"));
  EXPECT_TRUE(D.Save);
  EXPECT_EQ(D.Title, QStringLiteral("Определите файл для сохранения патча"));
  EXPECT_EQ(D.Filters, (QStringList{"Патчи IPS (*.ips)", "Патчи BPS (*.bps)", "Патчи UPS (*.ups)",
                                    "Патчи xdelta (*.xdelta *.vcdiff)", "Патчи PPF (*.ppf)"}));
  // The offered name is file 1's name with the first filter's extension, in file 1's folder.
  EXPECT_EQ(D.FileNameBox, QStringLiteral("a.ips"));
  EXPECT_EQ(D.Directory, QString::fromStdString(Dir.Path));

  const Bytes Ips = ReadBytes(Dir / "kept.ips");
  // Exactly two records, one per applied range; range 1, never applied, has none.
  EXPECT_EQ(IpsRecords(Ips), (std::vector<std::pair<Pos, Pos>>{{0x100, 16}, {0xFF0, 16}}));
  // The patch applied to file 1 as it was before the opening must give the file as it stands now.
  EXPECT_EQ(ApplyIps(SampleFile1(), Ips), Now);

  // The filter decides for a bare name, and gives it its extension.
  SaveAs(Script, QStringLiteral("Патчи BPS (*.bps)"), Dir / "kept");
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ApplyBps(SampleFile1(), ReadBytes(Dir / "kept.bps")), Now);
  // The extension wins over the filter.
  SaveAs(Script, QStringLiteral("Патчи BPS (*.bps)"), Dir / "also.IPS");
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  // The same bytes as kept.ips: the extension is matched whatever its case.
  EXPECT_EQ(ReadBytes(Dir / "also.IPS"), Ips);
  // No stray files: neither a bare kept nor also.IPS with a second extension added.
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"a.bin", "also.IPS", "b.bin", "kept.bps", "kept.ips"}));

  // An existing file: Cancel keeps it, OK replaces it.
  const Bytes Old(100, 'x');
  WriteBytes(Dir / "old.bps", Old);
  Script.File(QString::fromStdString(Dir / "old.bps"));
  // Cancel on the replace question leaves the old file byte for byte.
  Script.Box(QMessageBox::Cancel);
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "old.bps"), Old);
  EXPECT_EQ(Script.Boxes.back().Text, QStringLiteral("Указанный Вами файл уже существует. Хотите его заменить?"));
  Script.File(QString::fromStdString(Dir / "old.bps"));
  Script.Box(QMessageBox::Ok);
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ApplyBps(SampleFile1(), ReadBytes(Dir / "old.bps")), Now);
}

// File 1 of 4000 bytes against 4096: the opening extended it with zeros, which the
// patch leaves out until a range applied there needs the length.
TEST(Patch, CarriesTheLengthFile1WasGivenAtOpening) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  Bytes One = SampleFile1();
  // File 1 is cut to 4000 bytes, 96 fewer than file 2's 4096.
  One.resize(4000);
  WriteBytes(Dir / "a.bin", One);
  WriteBytes(Dir / "b.bin", SampleFile2());
  // The one queued Ok answers the box that loading a pair of unequal lengths shows.
  ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script, {QMessageBox::Ok}));
  // -96 is 4000 - 4096: file 1's length before the opening, relative to file 2.
  ASSERT_EQ(P.State.SizeDelta, -96);
  // Each check saves the patch in three formats and applies each to the 4000-byte original. The
  // result must equal file 1 on disk cut to Length bytes.
  const auto Check = [&](std::size_t Length) {
    Bytes Now = ReadBytes(Dir / "a.bin");
    // On disk, file 1 keeps its extended 4096 bytes whatever the patch carries.
    ASSERT_EQ(Now.size(), 4096u);
    Now.resize(Length);
    for (PatchFormat F : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
      const std::string Name = Dir / (std::to_string(Length) + "." + PatchExtension(F));
      Script.File(QString::fromStdString(Name));
      ChoosePatchItem(P);
      ASSERT_TRUE(Script.Done());
      EXPECT_EQ(ApplyPatch(F, One, ReadBytes(Name)), Now) << Name;
    }
  };
  P.ClickBar(0);
  // With only range 0 applied, the patch keeps the original 4000 bytes.
  Check(4000);
  const std::size_t Last = static_cast<std::size_t>(P.State.LastRange);
  // The last range must reach past byte 4000, into the zeros added at opening.
  ASSERT_GT(P.State.Ranges[Last].Start + P.State.Ranges[Last].Length, 4000);
  // The first click selects the last range; the second applies it.
  P.ClickBar(Last);
  P.ClickBar(Last);
  ASSERT_TRUE(P.State.Ranges[Last].Applied);
  // Now the patched output must grow to the end of that range and no further.
  Check(static_cast<std::size_t>(P.State.Ranges[Last].Start + P.State.Ranges[Last].Length));
}

TEST(Patch, NeverReplacesAFileOfThePairOrWhatIsNotAFile) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  P.ClickBar(0);
  const Bytes Now = ReadBytes(Dir / "a.bin");
  // A .ips name that is really a link to file 2 must count as file 2.
  ASSERT_EQ(::symlink((Dir / "b.bin").c_str(), (Dir / "link-to-b.ips").c_str()), 0);
  ASSERT_EQ(::mkfifo((Dir / "fifo.ips").c_str(), 0600), 0);
  std::filesystem::create_directory(Dir / "folder.ips");
  struct Case {
    std::string Name, Says;
  };
  const Case Cases[] = {
      {Dir / "a.bin", texts::kPatchOverPairFile},
      {Dir / "b.bin", texts::kPatchOverPairFile},
      {Dir / "link-to-b.ips", texts::kPatchOverPairFile},
      {Dir / "fifo.ips", texts::kPatchNotAFile},
      {Dir / "folder.ips", texts::kPatchNotAFile},
  };
  for (const Case& C : Cases) {
    // Each refusal shows one box, answered Ok, whose text gives the reason.
    Script.Box(QMessageBox::Ok);
    EXPECT_FALSE(SaveAppliedRangesPatch(P.State, P.Prompts, C.Name, PatchFormat::Ips));
    ASSERT_TRUE(Script.Done());
    EXPECT_EQ(Script.Boxes.back().Text.toStdString(), C.Says) << C.Name;
    EXPECT_EQ(Script.Boxes.back().Title, QStringLiteral("Mirvanta"));
  }
  // No attempt touched either file of the pair.
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Now);
  EXPECT_EQ(ReadBytes(Dir / "b.bin"), SampleFile2());

  // A symlink to another file is replaced by the patch; what it led to is untouched.
  WriteBytes(Dir / "other.bin", Bytes(10, 'o'));
  ASSERT_EQ(::symlink((Dir / "other.bin").c_str(), (Dir / "link.ips").c_str()), 0);
  // The box that this already existing name raises is answered Ok.
  Script.Box(QMessageBox::Ok);
  EXPECT_TRUE(SaveAppliedRangesPatch(P.State, P.Prompts, Dir / "link.ips", PatchFormat::Ips));
  ASSERT_TRUE(Script.Done());
  // symlink_status does not follow links, so this shows the link itself became a regular file.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Dir / "link.ips")));
  EXPECT_EQ(ReadBytes(Dir / "other.bin"), Bytes(10, 'o'));
  EXPECT_EQ(ApplyIps(SampleFile1(), ReadBytes(Dir / "link.ips")), Now);

  // A folder that is not there: the error of the file operation, and nothing left.
  const auto Before = Names(Dir);
  EXPECT_THROW(SaveAppliedRangesPatch(P.State, P.Prompts, Dir / "missing/p.ips", PatchFormat::Ips), EInOutError);
  // The failed save leaves no partial or temporary file in the folder.
  EXPECT_EQ(Names(Dir), Before);
}

// A change past 16 MiB: IPS cannot hold it, and nothing is written; BPS can.
TEST(Patch, IpsPast16MiBIsRefusedWithNothingLeftBehind) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  // 0x1000100 bytes is 256 past the 16 MiB that IPS's 3-byte offsets reach, whose largest value is
  // 0xFFFFFF.
  const Bytes One(0x1000100, 0);
  Bytes Two = One;
  // The single change at 0x1000010 lies beyond that limit.
  Two[0x1000010] = 0xAA;
  WriteBytes(Dir / "a.bin", One);
  WriteBytes(Dir / "b.bin", Two);
  ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script));
  P.ClickBar(0);
  const auto Before = Names(Dir);

  Script.File(QString::fromStdString(Dir / "far.ips"));
  Script.Box(QMessageBox::Ok);
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  // The refusal names the offset in hex and points to BPS.
  EXPECT_NE(Script.Boxes.back().Text.indexOf(QStringLiteral("1000010")), -1) << Script.Boxes.back().Text.toStdString();
  EXPECT_NE(Script.Boxes.back().Text.indexOf(QStringLiteral("BPS")), -1);
  // Nothing is written, not even an empty far.ips.
  EXPECT_EQ(Names(Dir), Before);

  Script.File(QString::fromStdString(Dir / "far.bps"));
  ChoosePatchItem(P);
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ApplyBps(One, ReadBytes(Dir / "far.bps")), Two);
}

TEST(Patch, NameAndFormatFromTheExtensionOrTheFilter) {
  struct Case {
    const char* Chosen;
    int FilterIndex;
    const char* Name;
    PatchFormat Format;
  };
  // Filter indexes count from 1 in the dialog's order: 1 IPS, 2 BPS, 4 xdelta, 5 PPF. A known
  // extension, in any case, decides the format whatever the filter. Otherwise the filter decides,
  // and its first extension is added only to a name with none, so x.dat stays as it is and the dot
  // in /d.v is not taken for an extension.
  const Case Cases[] = {
      {"/d/x.bps", 1, "/d/x.bps", PatchFormat::Bps}, {"/d/x.IPS", 2, "/d/x.IPS", PatchFormat::Ips},
      {"/d/x", 1, "/d/x.ips", PatchFormat::Ips},     {"/d/x", 2, "/d/x.bps", PatchFormat::Bps},
      {"/d/x.dat", 2, "/d/x.dat", PatchFormat::Bps}, {"/d.v/x", 2, "/d.v/x.bps", PatchFormat::Bps},
      {"/d/x", 4, "/d/x.xdelta", PatchFormat::Vcdiff}, {"/d/x.VCDIFF", 1, "/d/x.VCDIFF", PatchFormat::Vcdiff},
      {"/d/x", 5, "/d/x.ppf", PatchFormat::Ppf},     {"/d/x.ppf", 4, "/d/x.ppf", PatchFormat::Ppf},
  };
  for (const Case& C : Cases) {
    // F is an out parameter that PatchFileName sets.
    PatchFormat F = PatchFormat::Ips;
    EXPECT_EQ(PatchFileName(C.Chosen, C.FilterIndex, F), C.Name);
    EXPECT_EQ(F, C.Format) << C.Chosen;
  }
}

}  // namespace
}  // namespace mirvanta::test
