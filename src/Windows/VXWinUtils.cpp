#include "VXWinUtils.h"

#include <cstring>

#include "SysUtils.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

// ---- The module ------------------------------------------------------------------

#if defined(_WIN32)
extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's symbol at the module's base

HINSTANCE HInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }
#else
HINSTANCE HInstance() {
  static const HINSTANCE Base = [] {
    Dl_info Info{};
    dladdr(reinterpret_cast<void*>(&HInstance), &Info);
    return static_cast<HINSTANCE>(Info.dli_fbase);
  }();
  return Base;
}
#endif

namespace {
using TGetLongPathNameA = DWORD(WINAPI*)(LPCSTR, LPSTR, DWORD);

constexpr DWORD ModuleNameSize = 261;

VX_MODULE_STATE std::string CachedModuleName;
TGetLongPathNameA LongPathFunction = nullptr;
// The module whose name ModuleFileName resolves: this module, unless
// ResetModuleFileName names another for the moment.
bool ModuleGiven = false;
HMODULE GivenModule = nullptr;

HMODULE ModuleHandle() { return ModuleGiven ? GivenModule : HInstance(); }

std::string BufferText(const char* Buffer) { return std::string(Buffer, strnlen(Buffer, ModuleNameSize)); }
}  // namespace

void InitWinUtils() {
  HMODULE Kernel = GetModuleHandleA("KERNEL32");
  FARPROC Found = Kernel ? GetProcAddress(Kernel, "GetLongPathNameA") : nullptr;
  // Through void(*)(), the function type that converts to any other.
  LongPathFunction = reinterpret_cast<TGetLongPathNameA>(reinterpret_cast<void (*)()>(Found));
  CachedModuleName.clear();
  ModuleFileName();
}

std::string ModuleFileName() {
  if (!CachedModuleName.empty()) return CachedModuleName;
  char Buffer[ModuleNameSize + 1] = {};  // one more byte: always terminated
  if (GetModuleFileNameA(ModuleHandle(), Buffer, ModuleNameSize) == 0) {
    // The host program's own executable.
    if (GetModuleFileNameA(nullptr, Buffer, ModuleNameSize) == 0) Buffer[0] = 0;
    CachedModuleName = BufferText(Buffer);
    return CachedModuleName;
  }
  const std::string Given = BufferText(Buffer);
  if (LongPathFunction) {
    DWORD Length = LongPathFunction(Buffer, Buffer, ModuleNameSize);
    if (Length != 0 && Length < ModuleNameSize) {
      CachedModuleName.assign(Buffer, Length);
      return CachedModuleName;
    }
  }
  WIN32_FIND_DATAA Found;
  HANDLE Search = FindFirstFileA(Given.c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) {
    CachedModuleName = Given;
  } else {
    Found.cFileName[sizeof Found.cFileName - 1] = 0;
    CachedModuleName = ExtractFilePath(Given) + Found.cFileName;
    FindClose(Search);
  }
  return CachedModuleName;
}

void ResetModuleFileName(HMODULE Module) {
  const bool SavedGiven = ModuleGiven;
  const HMODULE SavedModule = GivenModule;
  ModuleGiven = true;
  GivenModule = Module;
  CachedModuleName.clear();
  ModuleFileName();
  ModuleGiven = SavedGiven;
  GivenModule = SavedModule;
}

// ---- Files and windows -----------------------------------------------------------

bool IsExistingFile(const std::string& Path) {
  DWORD Attributes = GetFileAttributesA(Path.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

LRESULT SendMessageIfResponding(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  DWORD_PTR Result = 0;
  if (SendMessageTimeoutA(Window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 2000, &Result) == 0)
    return 0;
  // A window that answered the probe may still take its time over the
  // message; this thread handles messages sent to it meanwhile, as with
  // SendMessageA, but waits no longer than the message's limit.
  if (SendMessageTimeoutA(Window, Msg, WParam, LParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                          SendMessageLimitMs, &Result) == 0)
    return 0;
  return static_cast<LRESULT>(Result);
}

bool ForceForegroundWindow(HWND Window) {
  HWND Current = GetForegroundWindow();
  if (Current == Window) return true;
  DWORD CurrentThread = GetWindowThreadProcessId(Current, nullptr);
  DWORD TargetThread = GetWindowThreadProcessId(Window, nullptr);
  if (CurrentThread != TargetThread) {
    AttachThreadInput(CurrentThread, TargetThread, TRUE);
    SetForegroundWindow(Window);
    AttachThreadInput(CurrentThread, TargetThread, FALSE);
  }
  return SetForegroundWindow(Window) != FALSE;
}

// ---- Window procedure entries ------------------------------------------------------
//
// A block is one 4096-byte page of code and its slots in ordinary memory. The
// page holds a header (the address of the slots, the address of the
// dispatcher), one shared piece of code and 314 entries of 10 bytes. Entry I is
//     mov eax, I ; jmp shared
// and the shared code turns I into the address of slot I of the block and
// jumps, without a call, to the dispatcher with the system's own arguments
// and return address in place:
//   x86-64 (System V): slot in r8, the dispatcher's fifth argument;
//   i386 (stdcall window procedure): slot in ecx, the dispatcher being
//     fastcall, so the four stack arguments are its own and it pops them.
// The slots (bound method, free-list link) and the list of blocks live in
// ordinary memory; the page is written while read-write, then made
// read-execute for good. A freed entry goes back on the free list and is
// handed out again before a new block is made.

namespace {
struct TWndSlot {
  TWndMethod Method;
  TWndSlot* NextFree;
  WNDPROC Entry;
};

constexpr size_t BlockSize = 4096;
constexpr size_t EntriesPerBlock = 314;
constexpr size_t EntrySize = 10;
static_assert(sizeof(TWndSlot) < 128, "slot size is an 8-bit immediate");

// The start of a code page: what its shared code reads.
struct TEntryPageHeader {
  TWndSlot* Slots;
  void* Dispatcher;
};

struct TEntryBlock {
  TEntryBlock* Previous;  // the block allocated before this one
  TEntryPageHeader* Page;
  TWndSlot Slots[EntriesPerBlock];
};

TEntryBlock* BlockList = nullptr;
TWndSlot* FreeList = nullptr;
TWndProcErrorHandler ErrorHandler;

void ShowWndProcError(const std::exception& E) {
  const auto* Obj = dynamic_cast<const TObject*>(&E);
  MessageBoxA(nullptr, E.what(), Obj ? Obj->ClassName() : "Exception",
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void HandleWndProcError(const std::exception& E) {
  if (!ErrorHandler.Assigned()) {
    ShowWndProcError(E);
    return;
  }
  try {
    ErrorHandler(E);
  } catch (...) {
    ShowWndProcError(E);  // the handler failed: the exception is still shown
  }
}

LRESULT CallSlot(TWndSlot* Slot, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWndMessage Message{Msg, WParam, LParam, 0};
  try {
    Slot->Method(Message);
  } catch (const std::exception& E) {
    HandleWndProcError(E);
  } catch (...) {
    HandleWndProcError(Exception("Unknown exception in a window procedure"));
  }
  return Message.Result;
}

#if defined(__i386__)
LRESULT __attribute__((fastcall)) DispatchEntry(TWndSlot* Slot, int /*edx*/, HWND, UINT Msg,
                                                WPARAM WParam, LPARAM LParam) {
  return CallSlot(Slot, Msg, WParam, LParam);
}
#elif defined(__x86_64__) && !defined(_WIN32)
LRESULT DispatchEntry(HWND, UINT Msg, WPARAM WParam, LPARAM LParam, TWndSlot* Slot) {
  return CallSlot(Slot, Msg, WParam, LParam);
}
#else
#error "window procedure entries are written for i386 and x86-64 System V"
#endif

void Put8(uint8_t*& P, uint8_t B) { *P++ = B; }
void Put32(uint8_t*& P, uint32_t V) {
  std::memcpy(P, &V, 4);
  P += 4;
}

// Writes the shared code at P; returns the end.
uint8_t* WriteSharedCode(uint8_t* P, TEntryPageHeader* Header) {
  const auto Slot = static_cast<uint8_t>(sizeof(TWndSlot));
#if defined(__x86_64__)
  // mov r8, [rip + Slots]
  Put8(P, 0x4C), Put8(P, 0x8B), Put8(P, 0x05);
  Put32(P, static_cast<uint32_t>(reinterpret_cast<uint8_t*>(&Header->Slots) - (P + 4)));
  // imul rax, rax, sizeof(TWndSlot)
  Put8(P, 0x48), Put8(P, 0x6B), Put8(P, 0xC0), Put8(P, Slot);
  // add r8, rax
  Put8(P, 0x49), Put8(P, 0x01), Put8(P, 0xC0);
  // jmp [rip + Dispatcher]
  Put8(P, 0xFF), Put8(P, 0x25);
  Put32(P, static_cast<uint32_t>(reinterpret_cast<uint8_t*>(&Header->Dispatcher) - (P + 4)));
#else
  // imul eax, eax, sizeof(TWndSlot)
  Put8(P, 0x6B), Put8(P, 0xC0), Put8(P, Slot);
  // add eax, [Slots]
  Put8(P, 0x03), Put8(P, 0x05);
  Put32(P, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Header->Slots)));
  // mov ecx, eax
  Put8(P, 0x89), Put8(P, 0xC1);
  // jmp [Dispatcher]
  Put8(P, 0xFF), Put8(P, 0x25);
  Put32(P, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Header->Dispatcher)));
#endif
  return P;
}

void AllocateBlock() {
  void* Page = VirtualAlloc(nullptr, BlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (Page == nullptr) throw EOutOfMemory(SOutOfMemory);
  TEntryBlock* Block;
  try {
    Block = new TEntryBlock();
  } catch (...) {
    VirtualFree(Page, 0, MEM_RELEASE);
    throw;
  }
  TWndSlot* Slots = Block->Slots;
  auto* Header = static_cast<TEntryPageHeader*>(Page);
  Header->Slots = Slots;
  Header->Dispatcher = reinterpret_cast<void*>(&DispatchEntry);
  uint8_t* Shared = reinterpret_cast<uint8_t*>(Header + 1);
  uint8_t* P = WriteSharedCode(Shared, Header);
  uint8_t* Entries = P;
  for (size_t I = 0; I < EntriesPerBlock; ++I) {
    Slots[I].Entry = reinterpret_cast<WNDPROC>(P);
    Put8(P, 0xB8);  // mov eax, I
    Put32(P, static_cast<uint32_t>(I));
    Put8(P, 0xE9);  // jmp shared
    Put32(P, static_cast<uint32_t>(Shared - (P + 4)));
  }
  static_assert(sizeof(TEntryPageHeader) + 32 + EntriesPerBlock * EntrySize <= BlockSize,
                "a block holds its header, the shared code and its entries");
  Assert(P - Entries == static_cast<ptrdiff_t>(EntriesPerBlock * EntrySize), "entry size");
  DWORD Old;
  if (!VirtualProtect(Page, BlockSize, PAGE_EXECUTE_READ, &Old)) {
    const DWORD Error = GetLastError();
    VirtualFree(Page, 0, MEM_RELEASE);
    delete Block;
    SetLastError(Error);
    RaiseLastOSError();
  }
  FlushInstructionCache(GetCurrentProcess(), Page, BlockSize);
  Block->Previous = BlockList;
  Block->Page = Header;
  BlockList = Block;
  // The last entry of the block ends up first on the free list.
  for (size_t I = 0; I < EntriesPerBlock; ++I) {
    Slots[I].NextFree = FreeList;
    FreeList = &Slots[I];
  }
}
}  // namespace

WNDPROC CreateObjectWndProc(TWndMethod Method) {
  if (FreeList == nullptr) AllocateBlock();
  TWndSlot* Slot = FreeList;
  FreeList = Slot->NextFree;
  Slot->NextFree = nullptr;
  Slot->Method = Method;
  return Slot->Entry;
}

void FreeObjectWndProc(WNDPROC Entry) {
  const auto Address = reinterpret_cast<uintptr_t>(Entry);
  TWndSlot* Slot = nullptr;
  for (TEntryBlock* Block = BlockList; Block && !Slot; Block = Block->Previous) {
    const auto First = reinterpret_cast<uintptr_t>(Block->Slots[0].Entry);
    const uintptr_t Index = (Address - First) / EntrySize;
    if (Address >= First && Index < EntriesPerBlock && Block->Slots[Index].Entry == Entry)
      Slot = &Block->Slots[Index];
  }
  Assert(Slot != nullptr && Slot->Method.Assigned(), "Not a window procedure entry in use");
  Slot->Method = TWndMethod();
  Slot->NextFree = FreeList;
  FreeList = Slot;
}

void FinalizeWinUtils() {
  CachedModuleName.clear();
  while (BlockList) {
    TEntryBlock* Block = BlockList;
    BlockList = Block->Previous;
    VirtualFree(Block->Page, 0, MEM_RELEASE);
    delete Block;
  }
  FreeList = nullptr;
}

size_t ObjectWndProcBlockCount() {
  size_t Count = 0;
  for (TEntryBlock* Block = BlockList; Block; Block = Block->Previous) ++Count;
  return Count;
}

void SetWndProcErrorHandler(TWndProcErrorHandler Handler) { ErrorHandler = Handler; }
TWndProcErrorHandler WndProcErrorHandler() { return ErrorHandler; }
