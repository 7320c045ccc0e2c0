// The plug-in's thin, stateless layer over the host's Tools API: open a file
// in the editor, put the cursor at a line and column, tell whether a program
// is being debugged, write to the message view, fetch the main menu. Every
// function starts again from BorlandIDEServices; every reference it takes is
// released on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ToolsAPI.h"

class TMainMenu;

// The host version whose interface identifiers this module uses (5..10); the
// plug-in sets it once at load, before anything here is called.
int32_t VXHostVersion();
void SetVXHostVersion(int32_t Version);

// An editor position as the host's view operations take it.
#pragma pack(push, 1)
struct TEditPosition {
  int16_t Column;  // 1-based
  int32_t Line;    // 1-based
};
#pragma pack(pop)
static_assert(sizeof(TEditPosition) == 6, "TEditPosition is 6 bytes");
static_assert(offsetof(TEditPosition, Column) == 0, "Column comes first");
static_assert(offsetof(TEditPosition, Line) == 2, "Line follows Column");

class TVXOTAAPI : public TObject {
  VX_CLASS(TVXOTAAPI)
 public:
  TVXOTAAPI() = delete;

  // Casts of the root. Null root: these two fail the assertion "Assertion
  // failure"; the others do nothing or give false or null. A root without
  // the service raises EIntfCastError.
  static TIntf<IOTAModuleServices> GetModuleServices();
  static TIntf<IOTAEditorServices> GetEditorServices();
  static void WriteTitleMessage(const std::string& Text);
  static void WriteToolMessage(const std::string& FileName, const std::string& Text,
                               const std::string& Prefix, int32_t Line, int32_t Column);
  static TMainMenu* IDEMainMenu();

  static TIntf<IOTAModule> ActiveModule();
  static int32_t OpenModuleCount();
  static TIntf<IOTAModule> LocateModule(const std::string& FileName);
  static TIntf<IOTAEditor> ModuleEditorAt(const TIntf<IOTAModule>& Module, int32_t Index);
  // The module's first source editor, or its first one of that file name
  // (case ignored) when FileName is not empty.
  static TIntf<IOTASourceEditor> FindSourceEditor(const TIntf<IOTAModule>& Module,
                                                  const std::string& FileName);
  static TIntf<IOTAFormEditor> FindFormEditor(const TIntf<IOTAModule>& Module);
  // The first edit view of the module's first source editor.
  static TIntf<IOTAEditView> FindEditView(const TIntf<IOTAModule>& Module);
  static TIntf<IOTAEditBuffer> TopEditBuffer();
  // Null while no module is open.
  static TIntf<IOTAEditView> TopEditView();
  static TIntf<IOTASourceEditor> ActiveSourceEditor();

  static bool IsFileOpen(const std::string& FileName);
  static bool SourceAvailable(const std::string& FileName);
  // A form file's unit source when that is available, else the name itself.
  static std::string ResolveSourceFile(const std::string& FileName);
  static bool OpenFileAction(const std::string& FileName);
  // Opens the file (a form file through its unit's module) and shows its
  // editor; reports failure only through the result.
  static bool OpenFileInEditor(const std::string& FileName);
  // Puts the cursor at Pos in View (the top view when View is null), with
  // the line centred in the view when Centre.
  static void GotoPosition(const TEditPosition& Pos, const TIntf<IOTAEditView>& View,
                           bool Centre);
  // True when the host has debugger services and a process is being debugged.
  static bool IsDebugging();
};
