#include "VXInstallPlan.h"

#include <algorithm>

namespace {

// A host version 5 to 10 written in decimal; 0 otherwise.
int32_t VersionNumber(const std::string& Text) {
  if (Text.empty() || Text.size() > 2) return 0;
  int32_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return 0;
    Value = Value * 10 + (C - '0');
  }
  return FindHostIDE(Value) ? Value : 0;
}

TInstallCommand CommandOf(const std::string& Arg) {
  if (Arg == "list") return TInstallCommand::List;
  if (Arg == "install") return TInstallCommand::Install;
  if (Arg == "uninstall") return TInstallCommand::Uninstall;
  throw EInstallUsage("unknown command '" + Arg + "'");
}

}  // namespace

TInstallOptions ParseInstallArgs(const std::vector<std::string>& Args) {
  TInstallOptions O;
  for (const std::string& A : Args)
    if (A == "-h" || A == "--help") return O;
  if (Args.empty()) throw EInstallUsage("no command given");
  O.Command = CommandOf(Args[0]);
  for (size_t I = 1; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    bool Takes = A == "--ide" || A == "--dir" || A == "--name";
    if (!Takes || O.Command == TInstallCommand::List)
      throw EInstallUsage("unexpected argument '" + A + "'");
    if (A != "--ide" && O.Command != TInstallCommand::Install)
      throw EInstallUsage(A + " belongs to install only");
    if (I + 1 >= Args.size()) throw EInstallUsage(A + " needs a value");
    const std::string& V = Args[++I];
    if (A == "--ide") {
      int32_t Version = VersionNumber(V);
      if (!Version) throw EInstallUsage("--ide must be a host version from 5 to 10, not '" + V + "'");
      if (std::find(O.Versions.begin(), O.Versions.end(), Version) == O.Versions.end())
        O.Versions.push_back(Version);
      continue;
    }
    std::string& Into = A == "--dir" ? O.Dir : O.Name;
    if (V.empty()) throw EInstallUsage(A + " must not be empty");
    if (!Into.empty()) throw EInstallUsage(A + " given twice");
    Into = V;
  }
  std::sort(O.Versions.begin(), O.Versions.end());
  return O;
}

const THostIDE* DeliverableOf(const std::string& Path) {
  size_t Slash = Path.find_last_of("\\/");
  std::string File = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  for (const THostIDE& IDE : HostIDEs)
    if (SameText(File, std::string(IDE.Deliverable) + ".dll")) return &IDE;
  return nullptr;
}

int32_t ParseHostVersion(const std::string& Text) { return VersionNumber(Text); }

TKeyChange PlanInstall(const THostIDE& IDE, const std::vector<TExpertValue>& Values,
                       const std::string& Name, const std::string& Path) {
  TKeyChange Change;
  for (const TExpertValue& V : Values) {
    bool Ours = DeliverableOf(V.Data) != nullptr;
    if (SameText(V.Name, Name)) {
      if (!Ours)
        throw EInstallError(std::string(IDE.Name) + " already has an expert named \"" + V.Name +
                            "\" (" + V.Data + "); choose another --name");
    } else if (Ours) {
      Change.Delete.push_back(V.Name);
    }
  }
  Change.SetName = Name;
  Change.SetData = Path;
  return Change;
}

std::vector<std::string> PlanUninstall(const std::vector<TExpertValue>& Values) {
  std::vector<std::string> Names;
  for (const TExpertValue& V : Values)
    if (DeliverableOf(V.Data)) Names.push_back(V.Name);
  return Names;
}

std::string ListLine(const THostIDE& IDE, bool Present, const std::vector<TListedExpert>& Experts) {
  std::string Line = std::string(IDE.Name) + " (host version " + std::to_string(IDE.Version) +
                     "): " + (Present ? "IDE present" : "IDE not present");
  if (Experts.empty()) return Line + "; wizard not registered";
  for (const TListedExpert& E : Experts) {
    std::string State;
    if (!E.Exists)
      State = "file missing";
    else if (E.BuiltFor == IDE.Version)
      State = "ok";
    else if (const THostIDE* Other = FindHostIDE(E.BuiltFor))
      State = std::string("built for ") + Other->Name + ", not for this IDE";
    else
      State = "not a build of this wizard";
    Line += "; \"" + E.Name + "\" = " + E.Path + " (" + State + ")";
  }
  return Line;
}

const char* const VXInstallUsage =
    "Usage: vxinstall list\n"
    "       vxinstall install [--ide N]... [--dir DIR] [--name LABEL]\n"
    "       vxinstall uninstall [--ide N]...\n"
    "\n"
    "Registers the VX IDE wizard with this user's Delphi IDEs, in the registry\n"
    "key where each IDE finds its DLL experts (HKEY_CURRENT_USER\\Software\\\n"
    "Borland\\Delphi\\5.0 to 7.0 and Borland\\BDS\\2.0 to 4.0, key Experts).\n"
    "\n"
    "Commands:\n"
    "  list         for each host version: whether its IDE is present, which of\n"
    "               its experts are this wizard's libraries, whether each file\n"
    "               exists and whether it is the build for that IDE\n"
    "  install      registers the library built for each IDE given with --ide,\n"
    "               or for every IDE present; a registration of the wizard that\n"
    "               the IDE has already is replaced\n"
    "  uninstall    removes the wizard's registrations from each IDE given, or\n"
    "               from all; other experts stay as they are\n"
    "\n"
    "Options:\n"
    "  --ide N      host version: 5, 6, 7 (Delphi 5 to 7), 8 (Delphi 8),\n"
    "               9 (Delphi 2005), 10 (Delphi 2006); may be repeated\n"
    "  --dir DIR    install: copy the library into DIR first, with English.lng\n"
    "               and a settings file named after the library (from\n"
    "               VXWIDE.ini); a settings or translation file already there\n"
    "               is kept\n"
    "  --name LABEL install: the registry value's name (default: the library's\n"
    "               name, such as VXWIDED7)\n"
    "  -h, --help   show this text\n"
    "\n"
    "The libraries are taken from the folder of vxinstall.exe. A library built\n"
    "for another host version is refused. A command does all it says or\n"
    "changes nothing.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (nothing changed), 64 usage error\n"
    "(nothing changed).\n";
