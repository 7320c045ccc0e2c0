// The host IDE base of the wizard object: what every part of the plug-in
// needs to know about the host (its application object, its version, the
// IDE's main menu, a message service of its own), the message-view lines, and
// the connection to the settings object and the translation table as their
// observer. A singleton: one object per class, initialised by the first
// construction only.
#pragma once

#include <cstdint>
#include <string>

#include "Forms.h"
#include "Menus.h"
#include "VXPatterns.h"

// A message view of the plug-in's own, asked for only when this code runs in
// a program (".exe") rather than in the plug-in library.
class IVXOTAMessageServices : public IInterface {
 public:
  virtual void AddTitleMessage(const std::string& Text) = 0;
  virtual void AddToolMessage(const std::string& FileName, const std::string& Text,
                              const std::string& Prefix, int32_t Line, int32_t Column) = 0;

 protected:
  ~IVXOTAMessageServices() = default;
};

// {AAAAAAAA-D1F7-48A0-8BB0-F49CF60FB815}
extern const TGUID IID_IVXOTAMessageServices;

class TBorlandIDE : public TVXSingleton {
  VX_CLASS(TBorlandIDE)
 public:
  // The process-wide host version number, set once by the library's main
  // block; it must be above 0 when the first object is constructed.
  static void SetIDEVersion(int32_t Version);

  // Observer of the settings object: called with the action code and the
  // settings object. The base does nothing and answers true.
  virtual bool ConfigChanged(uint8_t Code, TObject* Sender);
  // Observer of the translation table (a null sender).
  virtual bool TranslationChanged(uint8_t Code, TObject* Sender);
  // Registers the two observers, settings first; each is called back at once
  // with code 0. Only the first holder registers.
  virtual void AttachObservers();

  // A plain line in the IDE's message view.
  void AddMessage(const std::string& Text);
  // A message-view line that names a file and a position, with the tool
  // name Prefix.
  void AddToolMessage(const std::string& FileName, const std::string& Text,
                      const std::string& Prefix, int32_t Line, int32_t Column);

  TApplication* Application() const { return FApplication; }
  int32_t IDEVersion() const { return FIDEVersion; }
  TMainMenu* MainMenu() const { return FMainMenu; }
  bool IsExeModule() const { return FIsExeModule; }
  const TIntf<IVXOTAMessageServices>& MessageServices() const { return FMessageServices; }
  bool ObserversAttached() const { return FObserversAttached; }

 protected:
  // The constructor body (run by every construction): initialises on the
  // first one only.
  void Create();
  // The destructor body: detaches the observers on the last holder.
  void Destroy() override;

 private:
  bool FObserversAttached = false;
  bool FIsExeModule = false;
  TApplication* FApplication = nullptr;
  int32_t FIDEVersion = 0;
  TMainMenu* FMainMenu = nullptr;
  TIntf<IVXOTAMessageServices> FMessageServices;
};
