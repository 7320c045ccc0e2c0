// vxinstall: registers the wizard's deliverables with the Delphi IDEs of the
// current user, lists and removes those registrations. See VXInstallUsage.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "VXChangeLog.h"
#include "VXExpertsKey.h"
#include "VXInstallPlan.h"
#include "VXVersionInfo.h"
#include "WinApi.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 64;

// The files that --dir copies besides the library, from the program's folder.
constexpr char TranslationFile[] = "English.lng";
constexpr char DefaultSettingsFile[] = "VXWIDE.ini";

void Fail(const std::string& Text) { std::fprintf(stderr, "vxinstall: %s\n", Text.c_str()); }

std::string FullPath(const std::string& Path) {
  char Buf[MAX_PATH];
  DWORD Length = GetFullPathNameA(Path.c_str(), sizeof Buf, Buf, nullptr);
  if (Length == 0 || Length >= sizeof Buf) throw EInstallError("cannot use the path " + Path);
  std::string Full(Buf, Length);
  while (Full.size() > 3 && (Full.back() == '\\' || Full.back() == '/')) Full.pop_back();
  return Full;
}

std::string Lowered(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// The folder of this program, where the deliverables and their files are.
std::string ProgramFolder() {
  char Buf[MAX_PATH];
  DWORD Length = GetModuleFileNameA(nullptr, Buf, sizeof Buf);
  std::string Path(Buf, Length);
  return Path.substr(0, Path.find_last_of('\\'));
}

// Runs Apply with a change log: kept when Apply returns, undone when it fails.
void Transact(const std::function<void(TChangeLog&)>& Apply) {
  TChangeLog Log;
  try {
    Apply(Log);
    Log.Commit();
  } catch (const std::exception& E) {
    bool Clean = Log.Rollback();
    throw EInstallError(E.what() + std::string(Clean ? "; nothing was changed"
                                                     : "; not every change could be undone"));
  }
}

std::vector<const THostIDE*> Chosen(const TInstallOptions& O, bool OnlyPresent) {
  std::vector<const THostIDE*> IDEs;
  for (int32_t V : O.Versions) IDEs.push_back(FindHostIDE(V));
  if (O.Versions.empty())
    for (const THostIDE& IDE : HostIDEs)
      if (!OnlyPresent || RegistryKeyExists(IDE.RegistryKey)) IDEs.push_back(&IDE);
  return IDEs;
}

int List() {
  for (const THostIDE& IDE : HostIDEs) {
    std::vector<TListedExpert> Experts;
    for (const TExpertValue& V : ReadExperts(IDE)) {
      if (!DeliverableOf(V.Data)) continue;
      TListedExpert E;
      E.Name = V.Name;
      E.Path = V.Data;
      E.Exists = IsFile(V.Data);
      E.BuiltFor = E.Exists ? FileHostVersion(V.Data) : 0;
      Experts.push_back(E);
    }
    std::printf("%s\n", ListLine(IDE, RegistryKeyExists(IDE.RegistryKey), Experts).c_str());
  }
  return ExitDone;
}

// One IDE's part of an install, worked out before anything is changed.
struct TInstallStep {
  const THostIDE* IDE;
  std::string Source;  // the deliverable beside this program
  std::string Target;  // the file the registry value names
  TKeyChange Change;
};

// The deliverable beside this program for the IDE, checked to be its build.
std::string CheckedDeliverable(const std::string& Folder, const THostIDE& IDE) {
  std::string Path = Folder + "\\" + IDE.Deliverable + ".dll";
  if (!IsFile(Path)) throw EInstallError(Path + " is not there; nothing was installed");
  int32_t Built = FileHostVersion(Path);
  if (Built == IDE.Version) return Path;
  if (const THostIDE* Other = FindHostIDE(Built))
    throw EInstallError(Path + " is built for " + Other->Name + " (host version " +
                        std::to_string(Built) + "), not for " + IDE.Name +
                        "; nothing was installed");
  throw EInstallError(Path + " names no host version in its version information, so it is not " +
                      "a build of this wizard; nothing was installed");
}

std::string Required(const std::string& Folder, const char* Name) {
  std::string Path = Folder + "\\" + Name;
  if (!IsFile(Path)) throw EInstallError(Path + " is not there; nothing was installed");
  return Path;
}

int Install(const TInstallOptions& O) {
  std::vector<const THostIDE*> IDEs = Chosen(O, true);
  if (IDEs.empty())
    throw EInstallError("no Delphi IDE is set up for this user (none of the keys under "
                        "HKEY_CURRENT_USER\\Software\\Borland exists); name one with --ide N");
  const std::string Folder = ProgramFolder();
  const std::string Dir = O.Dir.empty() ? "" : FullPath(O.Dir);
  std::string Lng, Ini;
  if (!Dir.empty()) {
    Lng = Required(Folder, TranslationFile);
    Ini = Required(Folder, DefaultSettingsFile);
  }
  // Everything is checked before anything is changed.
  std::vector<TInstallStep> Steps;
  for (const THostIDE* IDE : IDEs) {
    TInstallStep S;
    S.IDE = IDE;
    S.Source = CheckedDeliverable(Folder, *IDE);
    S.Target = Dir.empty() ? S.Source : Dir + "\\" + IDE->Deliverable + ".dll";
    S.Change = PlanInstall(*IDE, ReadExperts(*IDE), O.Name.empty() ? IDE->Deliverable : O.Name,
                           S.Target);
    Steps.push_back(S);
  }

  std::vector<std::string> Report;
  Transact([&](TChangeLog& Log) {
    if (!Dir.empty()) {
      Log.MakeFolder(Dir);
      std::string LngTarget = Dir + "\\" + TranslationFile;
      Report.push_back((Log.CopyIfMissing(Lng, LngTarget) ? "copied " : "kept ") + LngTarget);
      for (const TInstallStep& S : Steps) {
        if (Lowered(FullPath(S.Source)) != Lowered(S.Target)) {
          Log.CopyReplacing(S.Source, S.Target);
          Report.push_back("copied " + S.Target);
        }
        std::string Settings = Dir + "\\" + S.IDE->Deliverable + ".ini";
        Report.push_back((Log.CopyIfMissing(Ini, Settings) ? "copied " : "kept ") + Settings);
      }
    }
    for (const TInstallStep& S : Steps) {
      std::string Key = ExpertsKey(*S.IDE);
      for (const std::string& Name : S.Change.Delete) {
        Log.DeleteValue(Key, Name);
        Report.push_back(std::string(S.IDE->Name) + ": removed the earlier \"" + Name + "\"");
      }
      Log.SetValue(Key, S.Change.SetName, S.Change.SetData);
      Report.push_back(std::string(S.IDE->Name) + ": registered \"" + S.Change.SetName + "\" = " +
                       S.Change.SetData);
    }
  });
  for (const std::string& Line : Report) std::printf("%s\n", Line.c_str());
  return ExitDone;
}

int Uninstall(const TInstallOptions& O) {
  std::vector<std::string> Report;
  Transact([&](TChangeLog& Log) {
    for (const THostIDE* IDE : Chosen(O, false))
      for (const std::string& Name : PlanUninstall(ReadExperts(*IDE))) {
        Log.DeleteValue(ExpertsKey(*IDE), Name);
        Report.push_back(std::string(IDE->Name) + ": removed \"" + Name + "\"");
      }
  });
  if (Report.empty()) Report.push_back("the wizard was not registered; nothing was removed");
  for (const std::string& Line : Report) std::printf("%s\n", Line.c_str());
  return ExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  try {
    TInstallOptions O = ParseInstallArgs(Args);
    switch (O.Command) {
      case TInstallCommand::Help:
        std::fputs(VXInstallUsage, stdout);
        return ExitDone;
      case TInstallCommand::List:
        return List();
      case TInstallCommand::Install:
        return Install(O);
      case TInstallCommand::Uninstall:
        return Uninstall(O);
    }
  } catch (const EInstallUsage& E) {
    Fail(E.Message());
    std::fputs("Try 'vxinstall --help'.\n", stderr);
    return ExitUsage;
  } catch (const EInstallError& E) {
    Fail(E.Message());
    return ExitFailed;
  }
  return ExitFailed;
}
