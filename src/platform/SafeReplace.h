#pragma once
// Writing a whole file under a name without ever leaving a half-written file there:
// the new content goes to a temporary file in the same folder, is synced, and is then
// renamed over the name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ByteFile.h"
#include "Prompts.h"

namespace mirvanta {

// Why a name may not be replaced.
enum class ReplaceRefusal {
  None,
  NotARegularFile,  // a folder, FIFO, device or socket is there (or a symlink to one)
  ProtectedFile,    // the name leads to one of the files that must be kept
};

// What stands at a name now. Symlinks are followed for the checks, so a link to a
// FIFO or to a kept file is refused; a link to a regular file or to nothing is
// replaced by the new file (the link, not its target).
struct ReplaceTarget {
  ReplaceRefusal Refusal = ReplaceRefusal::None;
  bool Exists = false;  // something (a file or a symlink, dangling or not) has the name
};
ReplaceTarget CheckReplaceTarget(const std::string& Name,
                                 const std::vector<ByteFile::Identity>& Keep);

// Thrown by ReplaceFile when the check fails at the time of writing.
class EReplaceRefused : public std::runtime_error {
 public:
  EReplaceRefused(ReplaceRefusal Why, const std::string& Name);
  ReplaceRefusal Why;
  std::string Name;
};

// Receives the new content piece by piece.
using ContentSink = std::function<void(const std::uint8_t* Data, std::size_t Size)>;

// Checks Name (EReplaceRefused), lets Produce write the content through the sink into
// a temporary file beside Name, syncs it and renames it over Name. Failures of the
// system raise EInOutError; whatever Produce throws passes through. On any failure
// the temporary file is removed and whatever was at Name is left as it was. A new
// file gets the usual permissions, a replaced regular file keeps its own.
void ReplaceFile(const std::string& Name, const std::vector<ByteFile::Identity>& Keep,
                 const std::function<void(const ContentSink&)>& Produce);

// The save of a file the user named. A name ReplaceFile would refuse gets the message
// RefusalText(why) and nothing more; when something has the name, Question (OK/Cancel)
// is asked first. A refusal found only at the time of writing (something took the
// name while the question was open) gets the same message. False when nothing was
// written; everything else passes through from ReplaceFile.
bool AskAndReplaceFile(Prompts& P, const std::string& Name,
                       const std::vector<ByteFile::Identity>& Keep, const std::string& Question,
                       const std::function<std::string(ReplaceRefusal)>& RefusalText,
                       const std::function<void(const ContentSink&)>& Produce);

// Test seam: called before each step of ReplaceFile; a non-zero errno makes that
// step fail with it.
enum class ReplaceStep { Create, Write, Sync, Rename };
using ReplaceFaultHook = std::function<int(ReplaceStep)>;
void SetReplaceFaultHook(ReplaceFaultHook Hook);

}  // namespace mirvanta
