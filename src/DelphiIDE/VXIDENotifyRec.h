// The edit-request record and the names of the listener's window: shared by
// the listener inside the IDE and by every program that sends it requests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Class name of a notifier window: this prefix followed by the notifier's name.
constexpr const char WinNotifierClassPrefix[] = "VEXOSW.WinNotifier.";
// The listener's notifier name, and so the class name a client looks for.
constexpr const char IDENotifierName[] = "VEXOSW IDE";
constexpr const char IDENotifierClassName[] = "VEXOSW.WinNotifier.VEXOSW IDE";
// The user-data word (GWL_USERDATA) of every notifier window.
constexpr int32_t WinNotifierUserData = 420673591;  // 0x1912F837

// Flags bit 0: bring the IDE to the foreground.
constexpr uint8_t IDENotifyForeground = 0x01;
// Command 0: edit the file at the position.
constexpr uint8_t IDENotifyEdit = 0;
// Room for the file name; a name of exactly this length has no zero byte.
constexpr size_t IDENotifyFileNameSize = 262;

// The request that travels in WM_COPYDATA (cbData 280), little-endian.
#pragma pack(push, 1)
struct TIDENotifyRec {
  char FileName[IDENotifyFileNameSize];  // ends at the first zero byte, if any
  uint8_t Flags;
  uint8_t Reserved1;
  int32_t IDEVersion;  // 0: any listener; else only that host version
  uint8_t Command;
  uint8_t Reserved2[3];
  int32_t Column;  // one-based; the editor takes it as a signed 16-bit value
  int32_t Line;    // one-based
};
#pragma pack(pop)

constexpr size_t IDENotifyRecSize = 280;
static_assert(sizeof(TIDENotifyRec) == IDENotifyRecSize, "TIDENotifyRec is 280 bytes");
static_assert(offsetof(TIDENotifyRec, FileName) == 0, "FileName at 0");
static_assert(offsetof(TIDENotifyRec, Flags) == 262, "Flags at 262");
static_assert(offsetof(TIDENotifyRec, Reserved1) == 263, "reserved byte at 263");
static_assert(offsetof(TIDENotifyRec, IDEVersion) == 264, "IDEVersion at 264");
static_assert(offsetof(TIDENotifyRec, Command) == 268, "Command at 268");
static_assert(offsetof(TIDENotifyRec, Reserved2) == 269, "reserved bytes at 269");
static_assert(offsetof(TIDENotifyRec, Column) == 272, "Column at 272");
static_assert(offsetof(TIDENotifyRec, Line) == 276, "Line at 276");
#if defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record travels little-endian");
#endif

// A request record, zero-filled; the name is copied up to the record's room
// (a longer one is cut: a sender that must not cut names checks first).
inline TIDENotifyRec IDENotifyRequest(const std::string& FileName, int32_t Line, int32_t Column,
                                      int32_t IDEVersion = 0, uint8_t Command = IDENotifyEdit,
                                      uint8_t Flags = 0) {
  TIDENotifyRec R;
  std::memset(&R, 0, sizeof R);
  std::memcpy(R.FileName, FileName.data(), std::min(FileName.size(), sizeof R.FileName));
  R.Flags = Flags;
  R.IDEVersion = IDEVersion;
  R.Command = Command;
  R.Column = Column;
  R.Line = Line;
  return R;
}
