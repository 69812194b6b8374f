#pragma once
// Debian's xdelta3, the independent maker and applier of VCDIFF patches, run on files
// in a temporary folder.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace mirvanta::test {

// Runs a program with Arguments (the first its name, no shell); its exit status.
inline int RunProgram(std::vector<std::string> Args) {
  std::vector<char*> Argv;
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  pid_t Pid = 0;
  if (::posix_spawnp(&Pid, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0) return -1;
  int Status = 0;
  if (::waitpid(Pid, &Status, 0) != Pid) return -1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

inline int RunXdelta3(const std::vector<std::string>& Arguments) {
  std::vector<std::string> Args = {"xdelta3", "-q"};
  Args.insert(Args.end(), Arguments.begin(), Arguments.end());
  return RunProgram(std::move(Args));
}

// A fresh folder, removed with everything in it.

inline void PutFile(const std::string& Path, const std::vector<std::uint8_t>& Data) {
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()),
                                               static_cast<std::streamsize>(Data.size()));
}

inline std::vector<std::uint8_t> FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The patch `xdelta3 -e` makes of Source into Target with the options given (say
// "-S", "djw", "-9"); empty when xdelta3 fails.
inline std::vector<std::uint8_t> Xdelta3Patch(const std::vector<std::uint8_t>& Source,
                                              const std::vector<std::uint8_t>& Target,
                                              const std::vector<std::string>& Options) {
  TempDir Dir;
  PutFile(Dir / "source", Source);
  PutFile(Dir / "target", Target);
  std::vector<std::string> Args = {"-e", "-f"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  Args.insert(Args.end(), {"-s", Dir / "source", Dir / "target", Dir / "patch"});
  if (RunXdelta3(Args) != 0) return {};
  return FileBytes(Dir / "patch");
}

// What `xdelta3 -d` makes of Patch on Source; ok false when it refuses.
inline std::vector<std::uint8_t> Xdelta3Apply(const std::vector<std::uint8_t>& Source,
                                              const std::vector<std::uint8_t>& Patch, bool& Ok) {
  TempDir Dir;
  PutFile(Dir / "source", Source);
  PutFile(Dir / "patch", Patch);
  Ok = RunXdelta3({"-d", "-f", "-s", Dir / "source", Dir / "patch", Dir / "out"}) == 0;
  return Ok ? FileBytes(Dir / "out") : std::vector<std::uint8_t>{};
}

}  // namespace mirvanta::test
