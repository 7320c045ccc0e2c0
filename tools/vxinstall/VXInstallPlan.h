// The installer's command line, what it changes in an IDE's list of experts
// and what it prints. No Windows calls here, so that both builds test it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysUtils.h"  // Exception
#include "VXHostIDEs.h"

// A command line that cannot be carried out as written (exit code 64).
class EInstallUsage : public Exception {
  VX_CLASS(EInstallUsage)
 public:
  using Exception::Exception;
};

// A command that is refused or fails (exit code 1); nothing stays changed.
class EInstallError : public Exception {
  VX_CLASS(EInstallError)
 public:
  using Exception::Exception;
};

enum class TInstallCommand { Help, List, Install, Uninstall };

struct TInstallOptions {
  TInstallCommand Command = TInstallCommand::Help;
  // Each host version once, in ascending order; empty: every IDE present
  // (install) or every IDE (uninstall).
  std::vector<int32_t> Versions;
  std::string Dir;   // install: copy the files there first; empty: register them where they are
  std::string Name;  // install: the value's name; empty: the deliverable's name
};

// Parses the arguments after the program name; EInstallUsage on anything
// malformed.
TInstallOptions ParseInstallArgs(const std::vector<std::string>& Args);

// The IDE whose deliverable a path names (by its file name, case ignored, in
// any folder); null when the file is not one of the six deliverables.
const THostIDE* DeliverableOf(const std::string& Path);

// The host version that a version resource's "HostVersion" text gives; 0
// when it is not one of 5 to 10.
int32_t ParseHostVersion(const std::string& Text);

// What installing changes in one Experts key: the values naming one of our
// deliverables go (an IDE runs one copy of the wizard), then one value is set.
struct TKeyChange {
  std::vector<std::string> Delete;
  std::string SetName;
  std::string SetData;
};

// Registering Path under Name, given the key's current values. EInstallError
// when Name is taken by an expert that is not ours.
TKeyChange PlanInstall(const THostIDE& IDE, const std::vector<TExpertValue>& Values,
                       const std::string& Name, const std::string& Path);

// The names of the values that uninstalling removes: those naming one of our
// deliverables. Other experts' values stay.
std::vector<std::string> PlanUninstall(const std::vector<TExpertValue>& Values);

// One registered deliverable as "list" shows it.
struct TListedExpert {
  std::string Name;
  std::string Path;
  bool Exists = false;
  int32_t BuiltFor = 0;  // the file's host version; 0: none in its version resource
};

// The line of "list" for one IDE.
std::string ListLine(const THostIDE& IDE, bool Present, const std::vector<TListedExpert>& Experts);

// The text of --help.
extern const char* const VXInstallUsage;
