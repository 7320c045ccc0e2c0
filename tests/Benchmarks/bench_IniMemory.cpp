// Peak memory of the INI engines holding the 8.2 MB file after reading every
// key once. Each engine runs in a fresh process of this program, which reports
// its peak resident size (VmHWM: a new program image starts its own); that
// less the peak of a process that loads nothing is the engine's figure, the
// median of the rounds.
//
//   bench_IniMemory [--rounds N]      the table (default 5 rounds)
//   bench_IniMemory ENGINE FILE       one child run: vx, vxcase, inih, simpleini, none
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "IniBenchData.h"
#include "VXIniFiles.h"

extern char** environ;

using namespace vxbench;

namespace {

constexpr int Sections = 2000;
constexpr int KeysPerSection = 100;

// Every key of the file in turn, its names made as the file was (no list of
// them is kept, so that it adds nothing to the peak).
template <typename F>
void ForEveryKey(F&& Read) {
  std::string Section, Key;
  for (int S = 0; S < Sections; ++S) {
    Section = "Section " + Padded(S, 4);
    for (int K = 0; K < KeysPerSection; ++K) {
      Key = "Option_" + Padded(K, 3);
      Read(Section, Key);
    }
  }
}

size_t Sink = 0;

int RunEngine(const std::string& Engine, const std::string& Path) {
  if (Engine == "vx" || Engine == "vxcase") {
    TMemIniFile Ini(Path);
    if (Engine == "vxcase") Ini.SetMatchCase(true);
    ForEveryKey([&](const std::string& S, const std::string& K) {
      Sink += Ini.GetString(S, K, "").size();
    });
  } else if (Engine == "inih") {
    const TInihSections Ini = InihLoad(Path);
    ForEveryKey([&](const std::string& S, const std::string& K) {
      Sink += InihGet(Ini, S, K, "").size();
    });
  } else if (Engine == "simpleini") {
    CSimpleIniA Ini;
    if (Ini.LoadFile(Path.c_str()) < 0) return 1;
    ForEveryKey([&](const std::string& S, const std::string& K) {
      Sink += std::strlen(Ini.GetValue(S.c_str(), K.c_str(), ""));
    });
  } else if (Engine != "none") {
    return 64;
  }
  if (Sink == static_cast<size_t>(-1)) return 1;
  // The peak of this process, as the kernel counts it.
  FILE* Status = std::fopen("/proc/self/status", "r");
  if (!Status) return 1;
  char Line[256];
  long Peak = -1;
  while (std::fgets(Line, sizeof Line, Status))
    if (std::sscanf(Line, "VmHWM: %ld kB", &Peak) == 1) break;
  std::fclose(Status);
  std::printf("%ld\n", Peak);
  return Peak < 0 ? 1 : 0;
}

// The peak resident size of one child run, in KiB, as it reports it.
long ChildPeak(const std::string& Engine, const std::string& Path) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return -1;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  std::string Self = "/proc/self/exe";
  std::vector<char*> Args = {Self.data(), const_cast<char*>(Engine.c_str()),
                             const_cast<char*>(Path.c_str()), nullptr};
  pid_t Child;
  const int Spawned = posix_spawn(&Child, Self.c_str(), &Actions, nullptr, Args.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  std::string Out;
  char Buffer[64];
  for (ssize_t N; Spawned == 0 && (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Out.append(Buffer, static_cast<size_t>(N));
  close(Pipe[0]);
  if (Spawned != 0) return -1;
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return -1;
  return std::atol(Out.c_str());
}

double MedianPeak(const std::string& Engine, const std::string& Path, int Rounds) {
  std::vector<long> Peaks;
  for (int I = 0; I < Rounds; ++I) {
    const long P = ChildPeak(Engine, Path);
    if (P < 0) {
      std::fprintf(stderr, "engine %s failed\n", Engine.c_str());
      std::exit(1);
    }
    Peaks.push_back(P);
  }
  std::sort(Peaks.begin(), Peaks.end());
  return static_cast<double>(Peaks[Peaks.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--rounds") != 0) return RunEngine(argv[1], argv[2]);
  int Rounds = 5;
  if (argc == 3) Rounds = std::max(1, std::atoi(argv[2]));
  else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--rounds N] | ENGINE FILE\n", argv[0]);
    return 64;
  }
  const TIniFile& F = BigIniFile();
  const double Base = MedianPeak("none", F.Path, Rounds);
  struct TRow {
    const char* What;
    const char* Engine;
    const char* Anchor;
    double Goal;
  };
  const TRow Rows[] = {
      {"8.2 MB held, every key read: peak memory, vs inih map", "vxcase", "inih", 1.25},
      {"  the same, case-insensitive", "vx", "inih", 1.25},
      {"  SimpleIni, vs inih map (for comparison)", "simpleini", "inih", 0},
  };
  std::printf("peak resident size above a process that loads nothing; median of %d rounds\n",
              Rounds);
  std::printf("%-58s %12s %12s %8s %9s\n", "figure", "project", "anchor", "ratio", "goal");
  for (const TRow& R : Rows) {
    const double P = MedianPeak(R.Engine, F.Path, Rounds) - Base;
    const double A = MedianPeak(R.Anchor, F.Path, Rounds) - Base;
    char Project[32], Anchor[32], Goal[32] = "-";
    std::snprintf(Project, sizeof Project, "%.1f MiB", P / 1024);
    std::snprintf(Anchor, sizeof Anchor, "%.1f MiB", A / 1024);
    if (R.Goal > 0) std::snprintf(Goal, sizeof Goal, "<= %.2f", R.Goal);
    std::printf("%-58s %12s %12s %8.2f %9s %s\n", R.What, Project, Anchor, P / A, Goal,
                R.Goal <= 0 ? "" : P / A <= R.Goal ? "met" : "MISSED");
  }
  return 0;
}
