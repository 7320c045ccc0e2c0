// Changes to the current user's registry and to files, each undone, newest
// first, unless the whole set is committed: a command that fails part-way
// leaves the registry and the folders as it found them.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TChangeLog {
 public:
  TChangeLog() = default;
  TChangeLog(const TChangeLog&) = delete;
  TChangeLog& operator=(const TChangeLog&) = delete;
  // Rolls back when Commit was not reached.
  ~TChangeLog();

  // Sets the string value Name of HKEY_CURRENT_USER\Key, making the key (and
  // the keys above it) when missing. EInstallError when the system refuses.
  void SetValue(const std::string& Key, const std::string& Name, const std::string& Data);
  // Removes the value Name of HKEY_CURRENT_USER\Key.
  void DeleteValue(const std::string& Key, const std::string& Name);

  // Makes the folder and the folders above it that are missing.
  void MakeFolder(const std::string& Dir);
  // Copies From to To, replacing the file To (kept aside until Commit).
  void CopyReplacing(const std::string& From, const std::string& To);
  // Copies From to To unless To exists; false when To was kept.
  bool CopyIfMissing(const std::string& From, const std::string& To);

  // Keeps every change.
  void Commit();
  // Undoes every change, newest first; false when the system refused to undo
  // one of them (each such one is reported on the error output).
  bool Rollback();

 private:
  std::vector<std::function<bool()>> Undo_;
  std::vector<std::string> Replaced_;  // the old files put aside by CopyReplacing
};

// The system's text for an error code.
std::string SystemMessage(unsigned long Code);
// Whether Path names an existing file (not a folder).
bool IsFile(const std::string& Path);
