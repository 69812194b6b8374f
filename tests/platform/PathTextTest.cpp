// Trimming names and the path helpers the opening and the questions use.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/PathText.h"
#include "support/TempDir.h"

namespace mirvanta {
namespace {

TEST(PathText, TrimRemovesBlanksAndControlCharacters) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"  a b  ", "a b"}, {"\t\r\na\n", "a"}, {"\x01\x1f" "a\x7f", "a\x7f"},
               {"   ", ""},       {"", ""},          {"\xd0\xb0", "\xd0\xb0"}};
  for (const auto& c : cases) EXPECT_EQ(Trim(c.In), c.Out) << "'" << c.In << "'";
}

TEST(PathText, ExpandFileNameOfAbsolutePaths) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"/a/b.bin", "/a/b.bin"}, {"/a/./b/../c", "/a/c"}, {"//a//b", "/a/b"},
               {"/", "/"},               {"/..", "/"},            {"/a/b/", "/a/b/"}};
  for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.In), c.Out) << c.In;
}

TEST(PathText, ExpandFileNameResolvesAgainstTheCurrentDirectory) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  EXPECT_EQ(ExpandFileName("x.bin"), cwd + "/x.bin");
  EXPECT_EQ(ExpandFileName("./d/x.bin"), cwd + "/d/x.bin");
  EXPECT_EQ(ExpandFileName("../x.bin"), (parent == "/" ? "" : parent) + "/x.bin");
}

// When the current folder was deleted, a relative name has no full path; it must not
// be taken as a name at the root, where another file of that name may exist.
TEST(PathText, RelativeNameWithTheCurrentFolderGone) {
  const int back = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(back, 0);
  const test::TempDir dir;
  const std::string gone = dir / "gone";
  ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  ASSERT_EQ(::rmdir(gone.c_str()), 0);
  const std::string expanded = ExpandFileName("x.bin");
  EXPECT_EQ(::fchdir(back), 0);
  ::close(back);
  EXPECT_NE(expanded.front(), '/') << expanded;
}

TEST(PathText, ExtractFileNameAndDir) {
  const struct {
    const char* Path;
    const char* Name;
    const char* Dir;
  } cases[] = {{"/a/b/c.nes", "c.nes", "/a/b"}, {"/c.nes", "c.nes", "/"}, {"c.nes", "c.nes", ""},
               {"/a/b/", "", "/a/b"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
    EXPECT_EQ(ExtractFileDir(c.Path), c.Dir) << c.Path;
  }
}

}  // namespace
}  // namespace mirvanta
