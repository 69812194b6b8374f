// The main window's patches made without writing to file 1.
#include <algorithm>

#include "core/core.h"
#include "platform/PathText.h"
#include "platform/qt/Guarded.h"
#include "windows/AppliedPatch.h"
#include "windows/MainModule.h"

namespace mirvanta {

// When no name was chosen yet, it proposes file 1's folder and name with the last extension
// replaced by .ips. For example, dir/game.bin gives dir/game.ips, while a name with no dot or only
// a leading dot keeps its whole name before .ips. Later calls start from the last name chosen.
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
  // PatchFileName gives the final name and sets Format from the filter picked in the dialog.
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
  // One entry per range, 1 where the range is not selected: for LastRange 2 with range 1 selected,
  // the result is {1, 0, 1}.
  std::vector<std::uint8_t> Chosen(static_cast<std::size_t>(State.LastRange + 1));
  for (Pos i = 0; i <= State.LastRange; ++i) Chosen[static_cast<std::size_t>(i)] = !IsSelected(State, i);
  SaveRangeSetPatchAs(Chosen);
}

}  // namespace mirvanta
