#pragma once
// The program's own folders under the user's home (the journals, the patched results):
// where they are, and made so that no one else can read them or slip a link in.
#include <string>

#include "platform/Language.h"

namespace mirvanta {

// $HOME when it is an absolute path, else the account's own home (never a folder
// other users share); empty when neither is known.
std::string AccountHome();

// What a folder refused is told by: the text after "Папка '" and its path.
struct FolderRefusal {
  Phrase Foreign;  // someone else's, or not a folder
  Phrase Link;   // a symbolic link
};

// Makes Path with its missing parents (only the last one private) and checks that it
// is a folder of ours and not a link; ours and open to others, it is narrowed to
// 0700. Raises EInOutError (a refusal: kFileAccessDenied with its text); a folder
// refused is never changed.
void MakePrivateFolder(const std::string& Path, const FolderRefusal& Refusal);

}  // namespace mirvanta
