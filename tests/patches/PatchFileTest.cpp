// A patch file replaces its name whole or not at all.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "PatchTestSupport.h"
#include "platform/EInOutError.h"
#include "platform/SafeReplace.h"
#include "support/TempDir.h"

namespace mirvanta::test {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder. Temp is declared before Path, so it already exists when Path copies
// its location.
struct Folder {
  const TempDir Temp;
  const fs::path Path = Temp.Path;
  // Number of entries in the folder. After a replace it shows that no second file was left beside
  // the name.
  std::size_t Count() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(Path), {})); }
};

Bytes Read(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(In), {});
}

// A patch goes to disk as any whole file the program writes.
void WritePatchFile(const std::string& Name, PatchFormat Format, const PatchInput& Input) {
  ReplaceFile(Name, {}, [&](const ContentSink& Sink) { WritePatch(Format, Input, Sink); });
}

// Permission bits of P, including the set-id and sticky bits. If stat fails, St stays zeroed and 0
// is returned.
mode_t ModeOf(const fs::path& P) {
  struct stat St {};
  ::stat(P.c_str(), &St);
  return St.st_mode & 07777;
}

TEST(PatchFile, ReplacesWholeKeepingThePermissions) {
  Folder Dir;
  const Bytes Source = Text("0123456789"), Target = Text("01x3456789");
  const fs::path Name = Dir.Path / "p.bps";
  // The old content is longer than any patch written here, so a leftover tail would change the
  // bytes Read returns.
  std::ofstream(Name) << "an older, longer file than the patch";
  ::chmod(Name.c_str(), 0640);
  WritePatchFile(Name.string(), PatchFormat::Bps, InputOf(Source, Target));
  EXPECT_EQ(ApplyBps(Source, Read(Name)), Target);
  EXPECT_EQ(ModeOf(Name), 0640u);
  EXPECT_EQ(Dir.Count(), 1u);

  // A new name gets the default mode under umask 022: 0666 & ~022 = 0644. The old mask is put back
  // right after, so later tests are not affected.
  const mode_t Mask = ::umask(022);
  WritePatchFile((Dir.Path / "new.ips").string(), PatchFormat::Ips, InputOf(Source, Target));
  ::umask(Mask);
  EXPECT_EQ(ModeOf(Dir.Path / "new.ips"), 0644u);
}

TEST(PatchFile, AFailureLeavesTheNameAsItWas) {
  Folder Dir;
  const fs::path Name = Dir.Path / "p.ips";
  std::ofstream(Name) << "old";
  const Bytes Source = Text("0123456789"), Target = Text("01x3456789");
  PatchInput In = InputOf(Source, Target);
  // Every read of the target throws, so the patch fails partway through being written.
  In.Target = FailingSource(In.TargetLength(), EInOutError(kReadBeyondEndOfFile));
  EXPECT_THROW(WritePatchFile(Name.string(), PatchFormat::Ips, In), EInOutError);
  EXPECT_EQ(Read(Name), Text("old"));
  EXPECT_EQ(Dir.Count(), 1u);
  // A missing parent folder makes the replace fail with the same error type.
  EXPECT_THROW(WritePatchFile((Dir.Path / "none" / "p.ips").string(), PatchFormat::Ips, InputOf(Source, Target)),
               EInOutError);
}

}  // namespace
}  // namespace mirvanta::test
