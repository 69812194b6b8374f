// The main window's saves: the text report and the patches.
#include <algorithm>

#include "core/core.h"
#include "platform/PathText.h"
#include "platform/qt/Guarded.h"
#include "reports/reports.h"
#include "windows/AppliedPatch.h"
#include "windows/MainModule.h"

namespace mirvanta {

// Saves nothing without a loaded pair or when the name dialog is cancelled.
void TForm1::N_TXTClick() {
  Guarded([&] {
    if (State.LastRange == -1) return;
    if (!SaveDialog1.Execute(this)) return;
    SaveTextReport(State, Ask, SaveDialog1.FileName);
  });
}

void TForm1::N_PatchClick() {
  Guarded([&] {
    // The item is tested again here, because a diagram click may have changed the applied count
    // since the menu opened; with nothing applied, a shortcut or a direct call saves nothing.
    UpdatePatchItem();
    if (!N_Patch->isEnabled()) return;
    std::string Name;
    PatchFormat Format = PatchFormat::Ips;
    if (AskPatchName(Name, Format)) SaveAppliedRangesPatch(State, Ask, Name, Format);
  });
}

void TForm1::UpdatePatchItem() {
  // The core keeps the count through every flip: no pass over the table per click.
  N_Patch->setEnabled(State.LastRange != -1 && CountApplied(State) > 0);
  // Enabled while at least one range is unselected: with 5 ranges and all 5 selected, it is
  // disabled.
  N_PatchWithoutSelected->setEnabled(State.LastRange != -1 && State.SelectedCount < RangeCount(State));
}

// The proposed name is file 1's name with .ips, in file 1's folder, and is made only while no name
// is stored; Format comes from the chosen filter.
bool TForm1::AskPatchName(std::string& Name, PatchFormat& Format) {
  if (SavePatchDialog.FileName.empty()) {
    // Beside file 1, named after it.
    const std::string One = ExtractFileName(State.FileName1);
    const std::size_t Dot = One.rfind('.');
    SavePatchDialog.FileName = ExtractFileDir(State.FileName1) + "/" +
                               (Dot == 0 || Dot == std::string::npos ? One : One.substr(0, Dot)) +
                               ".ips";
  }
  if (!SavePatchDialog.Execute(this)) return false;
  Name = PatchFileName(SavePatchDialog.FileName, SavePatchDialog.FilterIndex, Format);
  return true;
}

void TForm1::SaveRangeSetPatchAs(const std::vector<std::uint8_t>& Chosen) {
  Guarded([&] {
    if (State.LastRange == -1) return;
    std::string Name;
    PatchFormat Format = PatchFormat::Ips;
    if (AskPatchName(Name, Format)) SaveRangeSetPatch(State, Ask, Name, Format, Chosen);
  });
}

void TForm1::N_PatchWithoutSelectedClick() {
  UpdatePatchItem();
  if (!N_PatchWithoutSelected->isEnabled()) return;
  // UnselectedRanges gives the marks, one per range, set where the range is not selected.
  SaveRangeSetPatchAs(UnselectedRanges(State));
}

}  // namespace mirvanta
