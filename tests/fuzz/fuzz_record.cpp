// The edit-request record: any bytes, of any size, sent in WM_COPYDATA to a
// real listener window (host version 9) as another program sends them, and
// checked against the record's rules: only exactly 280 bytes count; a record
// for another host version is refused; the name ends at the first zero byte
// or is all 262 bytes; command 0 edits; bit 0 of the flags brings the IDE
// forward, before and after an edit.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "TestHost.h"
#include "TestWindow.h"
#include "VXIDENotifier.h"
#include "vxwin_test.h"

namespace {

constexpr int32_t ListenerVersion = 9;
constexpr size_t MaxRecordSize = 1100;

struct TCall {
  std::string FileName;
  int32_t Line;
  int32_t Column;
  HWND ForegroundAtCall;
};

// The host, the IDE's window to bring forward, another window and the
// listener, made once for the whole run.
class TRig {
 public:
  TRig() {
    Host.Install();
    Target = MakeTestWindow("VXFuzzForegroundTarget");
    Other = MakeTestWindow("VXFuzzForegroundTarget");
    Listener.reset(CreateIDENotifier(IDENotifierName, Target));
    Listener->IDEVersion = ListenerVersion;
    Listener->OnEditRequest = MakeMethod<&TRig::Record>(this);
  }

  // Records the request and gives the foreground away, so that bringing the
  // IDE forward after the handler is seen as well.
  void Record(const std::string& FileName, int32_t Line, int32_t Column) {
    Calls.push_back({FileName, Line, Column, GetForegroundWindow()});
    VXSetForegroundWindow(Other);
  }

  TTestHost Host{ListenerVersion};
  HWND Target = nullptr;
  HWND Other = nullptr;
  std::unique_ptr<TIDENotifier> Listener;
  std::vector<TCall> Calls;
};

int32_t Int32At(const uint8_t* Data, size_t Offset) {
  const uint32_t V = uint32_t(Data[Offset]) | uint32_t(Data[Offset + 1]) << 8 |
                     uint32_t(Data[Offset + 2]) << 16 | uint32_t(Data[Offset + 3]) << 24;
  return static_cast<int32_t>(V);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > MaxRecordSize) return -1;
  static TRig* Rig = new TRig;  // lives for the whole run
  VXResetStandIn();
  VXSetForegroundWindow(Rig->Other);
  Rig->Calls.clear();

  COPYDATASTRUCT Copy;
  Copy.dwData = 0;
  Copy.cbData = static_cast<DWORD>(Size);
  Copy.lpData = Size ? const_cast<uint8_t*>(Data) : nullptr;
  const LRESULT Result = SendMessageA(Rig->Listener->Handle(), WM_COPYDATA, 0,
                                      reinterpret_cast<LPARAM>(&Copy));

  int BroughtForward = 0;
  for (const VXForegroundEvent& E : VXForegroundEvents()) {
    if (E.Kind != VXForegroundEvent::SetForeground) continue;
    FuzzCheck(E.Window == Rig->Target, "only the IDE's window is brought forward");
    ++BroughtForward;
  }

  const int32_t Version = Size == IDENotifyRecSize ? Int32At(Data, 264) : 0;
  const bool Taken = Size == IDENotifyRecSize && (Version == 0 || Version == ListenerVersion);
  const std::string Record = "record of " + std::to_string(Size) + " bytes, version " +
                             std::to_string(Version);
  FuzzCheckEqual(Result, Taken ? 1 : 0, Record + ": the answer");
  if (!Taken) {
    FuzzCheckEqual(static_cast<int64_t>(Rig->Calls.size()), 0, Record + ": handler calls");
    FuzzCheckEqual(BroughtForward, 0, Record + ": times brought forward");
    return 0;
  }

  const bool Edit = Data[268] == 0;
  const bool Forward = (Data[262] & 1) != 0;
  FuzzCheckEqual(static_cast<int64_t>(Rig->Calls.size()), Edit ? 1 : 0, Record + ": handler calls");
  FuzzCheckEqual(BroughtForward, Forward ? (Edit ? 2 : 1) : 0, Record + ": times brought forward");
  if (!Edit) return 0;
  const TCall& Call = Rig->Calls[0];
  size_t NameLength = 0;
  while (NameLength < IDENotifyFileNameSize && Data[NameLength] != 0) ++NameLength;
  FuzzCheckEqual(Call.FileName, std::string(reinterpret_cast<const char*>(Data), NameLength),
                 Record + ": file name");
  FuzzCheckEqual(Call.Line, Int32At(Data, 276), Record + ": line");
  FuzzCheckEqual(Call.Column, Int32At(Data, 272), Record + ": column");
  FuzzCheck(Call.ForegroundAtCall == (Forward ? Rig->Target : Rig->Other),
            Record + ": the IDE is forward during the edit exactly when the flag asks");
  return 0;
}
