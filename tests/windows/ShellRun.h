#pragma once
// The built mirvanta run from a shell command line, as a user pastes one.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace mirvanta::test {

// Name as one word for /bin/sh.
inline std::string ForShell(const std::string& Name) {
  std::string Quoted = "'";
  for (char C : Name) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

struct ShellRun {
  int Exit = -1;
  std::string Out, Err;
};

// Runs Command with /bin/sh in Folder (which must exist); "mirvanta" at its start is
// the built program. Its output streams are collected through files in Folder.
inline ShellRun RunShell(std::string Command, const std::string& Folder) {
  if (Command.rfind("mirvanta ", 0) == 0) Command = ForShell(MIRVANTA_BINARY) + Command.substr(8);
  const std::string Out = Folder + "/.shell-out", Err = Folder + "/.shell-err";
  const int Status = std::system(("cd " + ForShell(Folder) + " && " + Command + " >" + ForShell(Out) +
                                  " 2>" + ForShell(Err))
                                     .c_str());
  const auto Read = [](const std::string& Path) {
    std::ifstream F(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
  };
  ShellRun R;
  R.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  R.Out = Read(Out);
  R.Err = Read(Err);
  std::remove(Out.c_str());
  std::remove(Err.c_str());
  return R;
}

}  // namespace mirvanta::test
