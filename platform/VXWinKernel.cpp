// kernel32's share of the stand-in: errors, process and thread ids, modules,
// files, resources and virtual memory.
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "SysUtils.h"
#include "VXWinState.h"

using vxwin::Lock;

namespace {

// ---- Test state --------------------------------------------------------------
bool NoGetLongPathName = false;
bool FailVirtualAlloc = false;
std::map<std::string, std::string> ShortNames;  // long path -> short path

std::string ShortOf(const std::string& LongPath) {
  auto It = ShortNames.find(LongPath);
  return It == ShortNames.end() ? LongPath : It->second;
}

// The long path whose short form is Path, or Path itself.
std::string LongOf(const std::string& Path) {
  for (const auto& P : ShortNames)
    if (P.second == Path) return P.first;
  return Path;
}

// ---- Modules -----------------------------------------------------------------
struct TModuleSearch {
  HMODULE Wanted;    // null: the program
  bool Found = false;
  std::string Name;  // as the loader knows it; empty for the program
};

int FindModuleStep(dl_phdr_info* Info, size_t, void* Data) {
  auto* S = static_cast<TModuleSearch*>(Data);
  const bool IsProgram = Info->dlpi_name == nullptr || Info->dlpi_name[0] == 0;
  uintptr_t Start = UINTPTR_MAX;
  for (int I = 0; I < Info->dlpi_phnum; ++I)
    if (Info->dlpi_phdr[I].p_type == PT_LOAD && Info->dlpi_phdr[I].p_vaddr < Start)
      Start = Info->dlpi_phdr[I].p_vaddr;
  if (Start == UINTPTR_MAX) return 0;
  const uintptr_t Page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t Base = (Info->dlpi_addr + Start) & ~(Page - 1);
  if (S->Wanted == nullptr ? IsProgram : Base == reinterpret_cast<uintptr_t>(S->Wanted)) {
    S->Found = true;
    S->Wanted = reinterpret_cast<HMODULE>(Base);
    S->Name = IsProgram ? std::string() : Info->dlpi_name;
    return 1;
  }
  return 0;
}

bool FindModule(HMODULE Module, TModuleSearch& S) {
  S.Wanted = Module;
  dl_iterate_phdr(FindModuleStep, &S);
  return S.Found;
}

// The real path of a loaded module.
bool ModulePath(HMODULE Module, std::string& Path) {
  TModuleSearch S;
  if (!FindModule(Module, S)) return false;
  char Buf[PATH_MAX];
  if (S.Name.empty()) {
    ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    if (N <= 0) return false;
    Path.assign(Buf, static_cast<size_t>(N));
    return true;
  }
  // The name it was loaded by when the file is gone.
  Path = realpath(S.Name.c_str(), Buf) ? Buf : S.Name;
  return true;
}

// ---- Find handles and resources ----------------------------------------------
std::set<std::unique_ptr<int>> FindHandles;

struct TResource {
  HMODULE Module;
  std::string Type;  // "#2" for MAKEINTRESOURCEA(2), else the name in upper case
  std::string Name;
  std::vector<char> Data;
};
std::list<TResource> Resources;

std::string ResourceKey(LPCSTR Id) {
  if (IS_INTRESOURCE(Id)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(Id));
  std::string S(Id);
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

// ---- Virtual memory -----------------------------------------------------------
struct TRegion {
  SIZE_T Size;
  DWORD Protect;
};
std::map<uintptr_t, TRegion> Regions;

bool ProtFlags(DWORD Protect, int& Prot) {
  switch (Protect) {
    case PAGE_NOACCESS: Prot = PROT_NONE; return true;
    case PAGE_READONLY: Prot = PROT_READ; return true;
    case PAGE_READWRITE: Prot = PROT_READ | PROT_WRITE; return true;
    case PAGE_EXECUTE: Prot = PROT_EXEC; return true;
    case PAGE_EXECUTE_READ: Prot = PROT_READ | PROT_EXEC; return true;
    case PAGE_EXECUTE_READWRITE: Prot = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
  }
  return false;
}

// The region holding [Address, Address + Size), or Regions.end().
std::map<uintptr_t, TRegion>::iterator RegionOf(uintptr_t Address, SIZE_T Size) {
  auto It = Regions.upper_bound(Address);
  if (It == Regions.begin()) return Regions.end();
  --It;
  if (Address + Size > It->first + It->second.Size) return Regions.end();
  return It;
}

// ---- Error texts --------------------------------------------------------------
const char* OwnErrorText(DWORD Code) {
  switch (Code) {
    case ERROR_INSUFFICIENT_BUFFER: return "The data area passed to a system call is too small";
    case ERROR_MOD_NOT_FOUND: return "The specified module could not be found";
    case ERROR_PROC_NOT_FOUND: return "The specified procedure could not be found";
    case ERROR_INVALID_ADDRESS: return "Attempt to access invalid address";
    case ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle";
    case ERROR_INVALID_HOOK_HANDLE: return "Invalid hook handle";
    case ERROR_CANNOT_FIND_WND_CLASS: return "Cannot find window class";
    case ERROR_CLASS_ALREADY_EXISTS: return "Class already exists";
    case ERROR_CLASS_DOES_NOT_EXIST: return "Class does not exist";
    case ERROR_CLASS_HAS_WINDOWS: return "Class still has open windows";
    case ERROR_INVALID_INDEX: return "Invalid index";
    case ERROR_INVALID_HOOK_FILTER: return "Invalid hook procedure type";
    case ERROR_HOOK_NEEDS_HMOD: return "Cannot set nonlocal hook without a module handle";
    case ERROR_TIMEOUT: return "This operation returned because the timeout period expired";
    case ERROR_RESOURCE_NAME_NOT_FOUND:
      return "The specified resource name cannot be found in the image file";
  }
  return nullptr;
}

void FillFindData(const std::string& Path, const struct stat& St, LPWIN32_FIND_DATAA Data) {
  std::memset(Data, 0, sizeof *Data);
  Data->dwFileAttributes =
      S_ISDIR(St.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  const uint64_t Size = static_cast<uint64_t>(St.st_size);
  Data->nFileSizeHigh = static_cast<DWORD>(Size >> 32);
  Data->nFileSizeLow = static_cast<DWORD>(Size);
  const std::string Long = LongOf(Path);
  const std::string Name = Long.substr(Long.find_last_of('/') + 1);
  std::strncpy(Data->cFileName, Name.c_str(), MAX_PATH - 1);
  if (Long != Path) {
    const std::string Short = Path.substr(Path.find_last_of('/') + 1);
    std::strncpy(Data->cAlternateFileName, Short.c_str(), sizeof Data->cAlternateFileName - 1);
  }
}

void SetErrorOfErrno(int E) {
  SetLastError(E == ENOENT ? ERROR_FILE_NOT_FOUND
               : E == ENOTDIR ? ERROR_PATH_NOT_FOUND
                              : ERROR_ACCESS_DENIED);
}

}  // namespace

void vxwin::ResetKernel() {
  std::lock_guard<std::recursive_mutex> G(Lock());
  NoGetLongPathName = false;
  FailVirtualAlloc = false;
  ShortNames.clear();
}

// ---- Errors ------------------------------------------------------------------
DWORD WINAPI GetLastError(void) { return GetLastOSError(); }
void WINAPI SetLastError(DWORD dwErrCode) { SetLastOSError(dwErrCode); }

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer,
                            DWORD nSize, void*) {
  if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string Text;
  if (const char* Own = OwnErrorText(dwMessageId)) {
    Text = Own;
  } else {
    Text = SysErrorMessage(dwMessageId);
    if (Text.rfind("Unknown error", 0) == 0) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
  }
  Text += ".\r\n";
  if (Text.size() + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpBuffer, Text.c_str(), Text.size() + 1);
  return static_cast<DWORD>(Text.size());
}

// ---- Processes, threads, modules -------------------------------------------
// Asked of the system once, as Windows reads it from the process's own block.
DWORD WINAPI GetCurrentProcessId(void) {
  static const DWORD Id = static_cast<DWORD>(getpid());
  return Id;
}
// A thread keeps its id: asked of the system once per thread, as Windows reads
// it from the thread's own block without a system call.
DWORD WINAPI GetCurrentThreadId(void) {
  static thread_local const DWORD Id = static_cast<DWORD>(syscall(SYS_gettid));
  return Id;
}
HANDLE WINAPI GetCurrentProcess(void) { return INVALID_HANDLE_VALUE; }

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) {
    TModuleSearch S;
    return FindModule(nullptr, S) ? S.Wanted : nullptr;
  }
  for (const char* Name : {"KERNEL32", "KERNEL32.DLL", "USER32", "USER32.DLL"})
    if (vxwin::SameName(lpModuleName, Name)) return vxwin::SelfModule();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (IS_INTRESOURCE(lpProcName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  {
    std::lock_guard<std::recursive_mutex> G(Lock());
    if (NoGetLongPathName && hModule == vxwin::SelfModule() &&
        std::strcmp(lpProcName, "GetLongPathNameA") == 0) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
  }
  TModuleSearch S;
  if (hModule == nullptr || !FindModule(hModule, S)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* Handle = dlopen(S.Name.empty() ? nullptr : S.Name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  void* Sym = Handle ? dlsym(Handle, lpProcName) : nullptr;
  if (Handle) dlclose(Handle);
  if (Sym == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(Sym);
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string Path;
  if (!ModulePath(hModule, Path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  {
    std::lock_guard<std::recursive_mutex> G(Lock());
    Path = ShortOf(Path);
  }
  if (nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (Path.size() >= nSize) {  // truncated and terminated, as since Windows Vista
    std::memcpy(lpFilename, Path.data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, Path.c_str(), Path.size() + 1);
  return static_cast<DWORD>(Path.size());
}

DWORD WINAPI GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
  if (lpszShortPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string Long;
  {
    std::lock_guard<std::recursive_mutex> G(Lock());
    Long = LongOf(lpszShortPath);
  }
  struct stat St;
  if (stat(Long.c_str(), &St) != 0) {
    SetErrorOfErrno(errno);
    return 0;
  }
  if (Long.size() + 1 > cchBuffer || lpszLongPath == nullptr)
    return static_cast<DWORD>(Long.size() + 1);
  std::memcpy(lpszLongPath, Long.c_str(), Long.size() + 1);  // may be the source buffer
  return static_cast<DWORD>(Long.size());
}

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr || std::strpbrk(lpFileName, "*?")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::lock_guard<std::recursive_mutex> G(Lock());
  struct stat St;
  if (stat(LongOf(lpFileName).c_str(), &St) != 0) {
    SetErrorOfErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  FillFindData(lpFileName, St, lpFindFileData);
  auto Token = std::make_unique<int>(0);
  HANDLE H = Token.get();
  FindHandles.insert(std::move(Token));
  return H;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  std::lock_guard<std::recursive_mutex> G(Lock());
  for (auto It = FindHandles.begin(); It != FindHandles.end(); ++It) {
    if (It->get() == hFindFile) {
      FindHandles.erase(It);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string Path;
  {
    std::lock_guard<std::recursive_mutex> G(Lock());
    Path = LongOf(lpFileName);
  }
  struct stat St;
  if (stat(Path.c_str(), &St) != 0) {
    SetErrorOfErrno(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(St.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// ---- Resources ------------------------------------------------------------------
void VXRegisterResource(HMODULE Module, LPCSTR Type, LPCSTR Name, const void* Data, DWORD Size) {
  std::lock_guard<std::recursive_mutex> G(Lock());
  const std::string T = ResourceKey(Type), N = ResourceKey(Name);
  const char* Bytes = static_cast<const char*>(Data);
  for (TResource& R : Resources) {
    if (R.Module == Module && R.Type == T && R.Name == N) {
      R.Data.assign(Bytes, Bytes + Size);
      return;
    }
  }
  Resources.push_back(TResource{Module, T, N, std::vector<char>(Bytes, Bytes + Size)});
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  if (hModule == nullptr) hModule = GetModuleHandleA(nullptr);
  if (lpName == nullptr || lpType == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> G(Lock());
  const std::string T = ResourceKey(lpType), N = ResourceKey(lpName);
  for (TResource& R : Resources)
    if (R.Module == hModule && R.Type == T && R.Name == N) return reinterpret_cast<HRSRC>(&R);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
  if (hResInfo == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<TResource*>(hResInfo)->Data.data();
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
  if (hResInfo == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(reinterpret_cast<TResource*>(hResInfo)->Data.size());
}

// ---- Virtual memory ------------------------------------------------------------
LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType,
                           DWORD flProtect) {
  int Prot;
  if (lpAddress != nullptr || dwSize == 0 || (flAllocationType & MEM_COMMIT) == 0 ||
      !ProtFlags(flProtect, Prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> G(Lock());
  if (FailVirtualAlloc) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* P = mmap(nullptr, dwSize, Prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Regions[reinterpret_cast<uintptr_t>(P)] = TRegion{dwSize, flProtect};
  return P;
}

BOOL WINAPI VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect,
                           PDWORD lpflOldProtect) {
  int Prot;
  if (lpflOldProtect == nullptr || !ProtFlags(flNewProtect, Prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> G(Lock());
  auto It = RegionOf(reinterpret_cast<uintptr_t>(lpAddress), dwSize);
  if (It == Regions.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // The whole region changes: blocks here are protected as one.
  if (mprotect(reinterpret_cast<void*>(It->first), It->second.Size, Prot) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpflOldProtect = It->second.Protect;
  It->second.Protect = flNewProtect;
  return TRUE;
}

BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
  std::lock_guard<std::recursive_mutex> G(Lock());
  auto It = Regions.find(reinterpret_cast<uintptr_t>(lpAddress));
  if (dwFreeType != MEM_RELEASE || dwSize != 0 || It == Regions.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  munmap(lpAddress, It->second.Size);
  Regions.erase(It);
  return TRUE;
}

BOOL WINAPI FlushInstructionCache(HANDLE, LPCVOID lpBaseAddress, SIZE_T dwSize) {
  char* P = static_cast<char*>(const_cast<void*>(lpBaseAddress));
  __builtin___clear_cache(P, P + dwSize);
  return TRUE;
}

// ---- Test controls -------------------------------------------------------------
void VXFailVirtualAlloc(bool Fail) {
  std::lock_guard<std::recursive_mutex> G(Lock());
  FailVirtualAlloc = Fail;
}

void VXSetNoGetLongPathName(bool Missing) {
  std::lock_guard<std::recursive_mutex> G(Lock());
  NoGetLongPathName = Missing;
}

void VXSetShortName(const std::string& LongPath, const std::string& ShortPath) {
  std::lock_guard<std::recursive_mutex> G(Lock());
  ShortNames[LongPath] = ShortPath;
}
