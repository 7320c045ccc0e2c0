// Searches, comparisons and copies of bytes for vxedit's reading of tool
// output. Wine's C library does them a byte at a time, and they are what a
// long listing is mostly made of; these take 16 bytes at a step (SSE2) on a
// processor that has it, and a byte at a time on one that has not. vxedit.exe
// puts them in place of the C library's memchr, memcmp, memcpy, memmove and
// memset (VXEditBytes.cpp). No Windows calls here, so that both builds test
// them.
#pragma once

#include <cstddef>

// Each way of doing them: the one for every processor, and the SSE2 one
// where the compiler makes it (null otherwise).
struct TVXByteRoutines {
  const char* (*FindLineStop)(const char* Begin, const char* End);
  const void* (*MemChr)(const void* Data, int Byte, size_t Size);
  int (*MemCmp)(const void* A, const void* B, size_t Size);
  void* (*MemMove)(void* To, const void* From, size_t Size);
  void* (*MemSet)(void* To, int Byte, size_t Size);
};
extern const TVXByteRoutines VXBytesPlain;
extern const TVXByteRoutines* const VXBytesSse2;
// Whether this processor runs the SSE2 ones (then the VX functions below
// use them).
bool VXHasSse2();

// The routines this processor runs: null until the first call of a VX
// function below picks them (memcpy runs before the program's constructors).
// Each call reads it and calls the routine straight, without a call between.
extern const TVXByteRoutines* VXBytesInUse;
const TVXByteRoutines& VXPickBytes();
inline const TVXByteRoutines& VXBytes() {
  const TVXByteRoutines* R = VXBytesInUse;
  return __builtin_expect(R != nullptr, 1) ? *R : VXPickBytes();
}

// The first line feed or escape character (0x1B) in [Begin, End), or End.
inline const char* VXFindLineStop(const char* Begin, const char* End) {
  return VXBytes().FindLineStop(Begin, End);
}

// As the C library's functions of the same names without the "VX".
inline const void* VXMemChr(const void* Data, int Byte, size_t Size) {
  return VXBytes().MemChr(Data, Byte, Size);
}
inline int VXMemCmp(const void* A, const void* B, size_t Size) {
  return VXBytes().MemCmp(A, B, Size);
}
// Also for memcpy.
inline void* VXMemMove(void* To, const void* From, size_t Size) {
  return VXBytes().MemMove(To, From, Size);
}
inline void* VXMemSet(void* To, int Byte, size_t Size) { return VXBytes().MemSet(To, Byte, Size); }
