// The host's Open Tools API: reference-counted interfaces reached from the
// services root BorlandIDEServices. Each host version knows its services by
// its own interface identifiers (OTAInterfaceID); a service is reached by
// casting the root, editors and views by querying the object. The
// interfaces are pure, so nothing of them needs exporting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "System.h"
#include "VXHostExport.h"

class TMainMenu;

// An editor position as the host's view operations take it.
#pragma pack(push, 1)
struct TOTAEditPos {
  int16_t Col;
  int32_t Line;
};
#pragma pack(pop)
static_assert(sizeof(TOTAEditPos) == 6, "TOTAEditPos is 6 bytes");
static_assert(offsetof(TOTAEditPos, Col) == 0, "Col comes first");
static_assert(offsetof(TOTAEditPos, Line) == 2, "Line follows Col");

// A view's size: columns and lines.
struct TOTASize {
  int32_t cx;
  int32_t cy;
};

class IOTAEditView;
class IOTAEditBuffer;
class IOTAEditor;
class IOTAModule;

class IOTAModuleServices : public IInterface {
 public:
  virtual TIntf<IOTAModule> CurrentModule() = 0;
  // The module that holds the file, or null.
  virtual TIntf<IOTAModule> FindModule(const std::string& FileName) = 0;
  virtual int32_t ModuleCount() = 0;

 protected:
  ~IOTAModuleServices() = default;
};

class IOTAEditorServices : public IInterface {
 public:
  virtual TIntf<IOTAEditBuffer> TopBuffer() = 0;
  virtual TIntf<IOTAEditView> TopView() = 0;

 protected:
  ~IOTAEditorServices() = default;
};

class IOTAModule : public IInterface {
 public:
  virtual int32_t GetModuleFileCount() = 0;
  // The editor of file Index (0-based), or null.
  virtual TIntf<IOTAEditor> GetModuleFileEditor(int32_t Index) = 0;

 protected:
  ~IOTAModule() = default;
};

// Any editor of a module's file: a source editor or a form editor.
class IOTAEditor : public IInterface {
 public:
  virtual std::string FileName() = 0;
  // Brings the editor to the front.
  virtual void Show() = 0;

 protected:
  ~IOTAEditor() = default;
};

class IOTASourceEditor : public IOTAEditor {
 public:
  virtual int32_t GetEditViewCount() = 0;
  virtual TIntf<IOTAEditView> GetEditView(int32_t Index) = 0;

 protected:
  ~IOTASourceEditor() = default;
};

class IOTAFormEditor : public IOTAEditor {
 protected:
  ~IOTAFormEditor() = default;
};

class IOTAEditView : public IInterface {
 public:
  virtual void SetCursorPos(const TOTAEditPos& Pos) = 0;
  virtual void SetTopPos(const TOTAEditPos& Pos) = 0;
  virtual TOTASize GetViewSize() = 0;
  // Scrolls the view so that it shows its cursor.
  virtual void MoveViewToCursor() = 0;
  // Redraws the view at its top line and cursor.
  virtual void Paint() = 0;

 protected:
  ~IOTAEditView() = default;
};

class IOTAEditBuffer : public IInterface {
 public:
  virtual std::string FileName() = 0;

 protected:
  ~IOTAEditBuffer() = default;
};

class IOTAActionServices : public IInterface {
 public:
  // Opens the file in the editor; false when it cannot.
  virtual bool OpenFile(const std::string& FileName) = 0;

 protected:
  ~IOTAActionServices() = default;
};

class IOTADebuggerServices : public IInterface {
 public:
  virtual int32_t GetProcessCount() = 0;

 protected:
  ~IOTADebuggerServices() = default;
};

class IOTAMessageServices : public IInterface {
 public:
  virtual void AddTitleMessage(const std::string& MessageStr) = 0;
  virtual void AddToolMessage(const std::string& FileName, const std::string& MessageStr,
                              const std::string& PrefixStr, int32_t LineNumber,
                              int32_t ColumnNumber) = 0;

 protected:
  ~IOTAMessageServices() = default;
};

// The host's own (native) services: its main menu component.
class INTAServices : public IInterface {
 public:
  virtual TMainMenu* GetMainMenu() = 0;

 protected:
  ~INTAServices() = default;
};

// The host's wizard services; the plug-in only checks that they exist.
class IOTAWizardServices : public IInterface {
 protected:
  ~IOTAWizardServices() = default;
};

// The roles whose interface identifier depends on the host version.
enum TOTAInterfaceRole : uint8_t {
  irMessageServices,
  irEditorServices,
  irModuleServices,
  irMainMenuServices,
  irEditView,
  irSourceEditor,
  irFormEditor,
  irDebuggerServices,
  irActionServices,
};
constexpr int OTAInterfaceRoleCount = irActionServices + 1;

// Host versions: 5 (Delphi 5) ... 8 (Delphi 8), 9 (Delphi 2005), 10 (Delphi 2006).
constexpr int32_t MinHostVersion = 5;
constexpr int32_t MaxHostVersion = 10;

// The identifier of a role in a host version; ERangeError for a version
// outside 5..10.
VXHOST_API TGUID OTAInterfaceID(TOTAInterfaceRole Role, int32_t HostVersion);

// The same in every host version.
extern VXHOST_API const TGUID IID_IInterface;       // {00000000-0000-0000-C000-000000000046}
extern VXHOST_API const TGUID IID_IOTAWizardServices;  // {B75C0CE3-EEA6-11D1-9504-00608CCBF153}

// The services root: set by the host while it runs, null otherwise.
extern VXHOST_API IInterface* BorlandIDEServices;

// The wizard-library protocol: a wizard library exports its entry point under
// the name WizardEntryPoint with the standard calling convention (stdcall);
// the host calls it once with its services root, its registration procedure
// and a place for the library's termination procedure. A false (one-byte)
// result tells the host not to keep the library.
#if defined(_WIN32)
#  define VX_STDCALL __stdcall
#else
#  define VX_STDCALL
#endif
using TWizardRegisterProc = bool (*)(IInterface* Wizard);
using TWizardTerminateProc = void (*)();
using TWizardInitProc = bool(VX_STDCALL*)(IInterface* Services, TWizardRegisterProc RegisterProc,
                                          TWizardTerminateProc* Terminate);
constexpr char WizardEntryPoint[] = "INITWIZARD0001";
static_assert(sizeof(bool) == 1, "the entry point answers a one-byte Boolean");
