// The command line starts without Qt; the window is a program of its own beside it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/CliTestSupport.h"

namespace mirvanta::test {
namespace {

// What a shell command writes (on standard output: redirect as needed).
std::string Output(const std::string& Command) {
  std::string out;
  if (FILE* p = ::popen(Command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

TEST(LightStart, HeadlessCommandsLoadNoQt) {
  TempDir dir;
  WriteBytes(dir / "a", Bytes(4096, 1));
  WriteBytes(dir / "b", Bytes(4096, 2));
  for (const std::string args : {"--version", "--help", "--report - a b", "--patch - --format bps a b"}) {
    SCOPED_TRACE(args);
    // The dynamic loader names every library it loads.
    const std::string loaded =
        Output("cd '" + dir.Path + "' && LD_DEBUG=libs '" MIRVANTA_BINARY "' " + args + " 2>&1 > /dev/null");
    EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "no loader output to check";
    EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << loaded;
  }
}

TEST(LightStart, AMissingWindowProgramIsNamed) {
  TempDir dir;
  std::filesystem::copy_file(MIRVANTA_BINARY, dir / "mirvanta");
  const std::string out = Output("'" + dir / "mirvanta" + "' 2>&1; echo \"exit $?\"");
  EXPECT_NE(out.find("Не удалось запустить окно программы '" + dir / "mirvanta-window" + "': "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("exit 2"), std::string::npos) << out;
}

// Installed, the window program is out of the PATH in libexec/mirvanta; one left beside
// the program by an older installation is not the one started.
TEST(LightStart, TheInstalledWindowProgramIsStartedFromLibexec) {
  TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::create_directories(dir / "libexec/mirvanta");
  std::filesystem::copy_file(MIRVANTA_BINARY, dir / "bin/mirvanta");
  const auto helper = [](const std::string& Path, const std::string& Name) {
    const std::string script = "#!/bin/sh\necho \"" + Name + " $*\"\n";
    WriteBytes(Path, Bytes(script.begin(), script.end()));
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
  };
  helper(dir / "libexec/mirvanta/mirvanta-window", "libexec");
  helper(dir / "bin/mirvanta-window", "beside");
  WriteBytes(dir / "a", Bytes(16, 1));
  WriteBytes(dir / "b", Bytes(16, 2));
  const std::string out = Output("cd '" + dir.Path + "' && '" + dir / "bin/mirvanta" + "' a b 2>&1");
  EXPECT_EQ(out, "libexec a b\n");
}

}  // namespace
}  // namespace mirvanta::test
