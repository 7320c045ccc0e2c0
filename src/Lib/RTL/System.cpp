#include "System.h"

#include <cstdio>
#include <cstdlib>

#include "SysUtils.h"

TObject::~TObject() = default;

void Assert(bool Condition, const char* Message) {
  if (!Condition) throw EAssertionFailed(Message ? Message : "Assertion failure");
}

void RaiseIntfCastError() { throw EIntfCastError(SIntfCastError); }

#if defined(_WIN32)
void WatchProcessEnd() {}
bool ProcessEndingWithError() { return false; }
#else
namespace {
// Set once exit() runs its handlers: the status it was given.
bool Exiting = false;
int ExitStatus = 0;

void NoteExit(int Status, void*) {
  Exiting = true;
  ExitStatus = Status;
}
}  // namespace

// The handler lives in this library, which is never unloaded (it is linked
// with -z nodelete), so it may outlive the module that registered it.
void WatchProcessEnd() { on_exit(&NoteExit, nullptr); }
bool ProcessEndingWithError() { return Exiting && ExitStatus != 0; }
#endif

namespace {
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}
}  // namespace

TGUID StringToGUID(const std::string& Text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  static const char Shape[] = "{________-____-____-____-____________}";
  bool Ok = Text.size() == sizeof(Shape) - 1;
  for (size_t I = 0; Ok && I < Text.size(); ++I)
    Ok = Shape[I] == '_' ? HexDigit(Text[I]) >= 0 : Text[I] == Shape[I];
  if (!Ok) throw EConvertError("'" + Text + "' is not a valid GUID value");
  auto Hex = [&](size_t From, size_t Count) {
    uint32_t V = 0;
    for (size_t I = 0; I < Count; ++I) V = V * 16 + static_cast<uint32_t>(HexDigit(Text[From + I]));
    return V;
  };
  TGUID G{};
  G.D1 = Hex(1, 8);
  G.D2 = static_cast<uint16_t>(Hex(10, 4));
  G.D3 = static_cast<uint16_t>(Hex(15, 4));
  G.D4[0] = static_cast<uint8_t>(Hex(20, 2));
  G.D4[1] = static_cast<uint8_t>(Hex(22, 2));
  for (int I = 0; I < 6; ++I) G.D4[2 + I] = static_cast<uint8_t>(Hex(25 + 2 * I, 2));
  return G;
}

std::string GUIDToString(const TGUID& G) {
  char Buf[40];
  std::snprintf(Buf, sizeof Buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(G.D1), G.D2, G.D3, G.D4[0], G.D4[1], G.D4[2], G.D4[3],
                G.D4[4], G.D4[5], G.D4[6], G.D4[7]);
  return Buf;
}
