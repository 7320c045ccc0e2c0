// Built without turning loops into calls of memcpy, memset and the like
// (tools/vxedit/CMakeLists.txt): in vxedit.exe these are those functions.
#include "VXBytes.h"

#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define VX_HAVE_SSE2_CODE 1
#if defined(__SSE2__)
#define VX_SSE2
#else
// 32-bit x86 programs run on processors without SSE2 too: the SSE2 code is
// made for it alone and used where the processor has it.
#define VX_SSE2 __attribute__((target("sse2")))
#include <cpuid.h>
#endif
#endif

namespace {

using TBytes = const unsigned char*;

// A byte at a time.

const char* PlainFindLineStop(const char* Begin, const char* End) {
  while (Begin < End && *Begin != '\n' && *Begin != '\x1B') ++Begin;
  return Begin;
}

const void* PlainMemChr(const void* Data, int Byte, size_t Size) {
  TBytes P = static_cast<TBytes>(Data);
  unsigned char B = static_cast<unsigned char>(Byte);
  for (size_t I = 0; I < Size; ++I)
    if (P[I] == B) return P + I;
  return nullptr;
}

int PlainMemCmp(const void* A, const void* B, size_t Size) {
  TBytes X = static_cast<TBytes>(A), Y = static_cast<TBytes>(B);
  for (size_t I = 0; I < Size; ++I)
    if (X[I] != Y[I]) return X[I] < Y[I] ? -1 : 1;
  return 0;
}

void* PlainMemMove(void* To, const void* From, size_t Size) {
  unsigned char* D = static_cast<unsigned char*>(To);
  TBytes S = static_cast<TBytes>(From);
  if (reinterpret_cast<uintptr_t>(D) - reinterpret_cast<uintptr_t>(S) >= Size) {
    for (size_t I = 0; I < Size; ++I) D[I] = S[I];
  } else {
    for (size_t I = Size; I-- > 0;) D[I] = S[I];
  }
  return To;
}

void* PlainMemSet(void* To, int Byte, size_t Size) {
  unsigned char* D = static_cast<unsigned char*>(To);
  for (size_t I = 0; I < Size; ++I) D[I] = static_cast<unsigned char>(Byte);
  return To;
}

#ifdef VX_HAVE_SSE2_CODE

// 16 bytes at a time, none read outside the range given: a range of 16
// bytes or more ends with the 16 bytes before its end, which may overlap
// those already seen.

// (Written out in each function: a lambda would not be made for SSE2.)

#define VX_LOAD(P) _mm_loadu_si128(reinterpret_cast<const __m128i*>(P))
#define VX_STORE(P, V) _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V)
#define VX_MASK(V) static_cast<unsigned>(_mm_movemask_epi8(V))

VX_SSE2 const char* Sse2FindLineStop(const char* Begin, const char* End) {
  TBytes P = reinterpret_cast<TBytes>(Begin), E = reinterpret_cast<TBytes>(End);
  if (E - P < 16) return PlainFindLineStop(Begin, End);
  const __m128i Lf = _mm_set1_epi8('\n'), Esc = _mm_set1_epi8('\x1B');
  for (; E - P >= 16; P += 16) {
    __m128i V = VX_LOAD(P);
    if (unsigned M = VX_MASK(_mm_or_si128(_mm_cmpeq_epi8(V, Lf), _mm_cmpeq_epi8(V, Esc))))
      return reinterpret_cast<const char*>(P + __builtin_ctz(M));
  }
  if (P == E) return End;
  __m128i V = VX_LOAD(E - 16);
  unsigned M = VX_MASK(_mm_or_si128(_mm_cmpeq_epi8(V, Lf), _mm_cmpeq_epi8(V, Esc))) >> (16 - (E - P));
  return M ? reinterpret_cast<const char*>(P + __builtin_ctz(M)) : End;
}

VX_SSE2 const void* Sse2MemChr(const void* Data, int Byte, size_t Size) {
  TBytes P = static_cast<TBytes>(Data), E = P + Size;
  if (Size < 16) return PlainMemChr(Data, Byte, Size);
  const __m128i B = _mm_set1_epi8(static_cast<char>(Byte));
  for (; E - P >= 16; P += 16)
    if (unsigned M = VX_MASK(_mm_cmpeq_epi8(VX_LOAD(P), B))) return P + __builtin_ctz(M);
  if (P == E) return nullptr;
  unsigned M = VX_MASK(_mm_cmpeq_epi8(VX_LOAD(E - 16), B)) >> (16 - (E - P));
  return M ? P + __builtin_ctz(M) : nullptr;
}

VX_SSE2 int Sse2MemCmp(const void* A, const void* B, size_t Size) {
  TBytes X = static_cast<TBytes>(A), Y = static_cast<TBytes>(B);
  if (Size < 8) return PlainMemCmp(A, B, Size);
  if (Size < 16) {
    // Names and words: the first 8 bytes and the last 8, which overlap.
    const size_t Places[] = {0, Size - 8};
    for (size_t At : Places) {
      __m128i P = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(X + At));
      __m128i Q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Y + At));
      if (unsigned M = (VX_MASK(_mm_cmpeq_epi8(P, Q)) ^ 0xFFFFu) & 0xFFu) {
        At += __builtin_ctz(M);
        return X[At] < Y[At] ? -1 : 1;
      }
    }
    return 0;
  }
  size_t I = 0;
  unsigned M = 0;
  for (; Size - I >= 16; I += 16)
    if ((M = VX_MASK(_mm_cmpeq_epi8(VX_LOAD(X + I), VX_LOAD(Y + I))) ^ 0xFFFFu) != 0) break;
  if (!M && I < Size) {
    M = (VX_MASK(_mm_cmpeq_epi8(VX_LOAD(X + Size - 16), VX_LOAD(Y + Size - 16))) ^ 0xFFFFu) >>
        (16 - (Size - I));
  }
  if (!M) return 0;
  I += __builtin_ctz(M);
  return X[I] < Y[I] ? -1 : 1;
}

VX_SSE2 void* Sse2MemMove(void* To, const void* From, size_t Size) {
  unsigned char* D = static_cast<unsigned char*>(To);
  TBytes S = static_cast<TBytes>(From);
  // Every load of a step is made before its stores, so that overlapping
  // ranges are copied as if through a buffer.
  if (Size <= 32) {
    if (Size >= 16) {
      __m128i Head = VX_LOAD(S), Tail = VX_LOAD(S + Size - 16);
      VX_STORE(D, Head);
      VX_STORE(D + Size - 16, Tail);
    } else if (Size >= 8) {
      __m128i Head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S));
      __m128i Tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + Size - 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(D), Head);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(D + Size - 8), Tail);
    } else if (Size >= 4) {
      uint32_t Head, Tail;
      __builtin_memcpy(&Head, S, 4);
      __builtin_memcpy(&Tail, S + Size - 4, 4);
      __builtin_memcpy(D, &Head, 4);
      __builtin_memcpy(D + Size - 4, &Tail, 4);
    } else if (Size > 0) {
      unsigned char First = S[0], Middle = S[Size / 2], Last = S[Size - 1];
      D[0] = First;
      D[Size / 2] = Middle;
      D[Size - 1] = Last;
    }
    return To;
  }
  if (reinterpret_cast<uintptr_t>(D) - reinterpret_cast<uintptr_t>(S) >= Size) {
    // Forwards: the last 16 bytes are read first, before any store can
    // reach them.
    __m128i Tail = VX_LOAD(S + Size - 16);
    for (size_t I = 0; I < Size - 16; I += 16) VX_STORE(D + I, VX_LOAD(S + I));
    VX_STORE(D + Size - 16, Tail);
  } else {
    // Backwards, the destination above the source: the first 16 bytes
    // first.
    __m128i Head = VX_LOAD(S);
    for (size_t I = Size - 16; I > 0; I = I > 16 ? I - 16 : 0) VX_STORE(D + I, VX_LOAD(S + I));
    VX_STORE(D, Head);
  }
  return To;
}

VX_SSE2 void* Sse2MemSet(void* To, int Byte, size_t Size) {
  unsigned char* D = static_cast<unsigned char*>(To);
  if (Size < 16) return PlainMemSet(To, Byte, Size);
  const __m128i B = _mm_set1_epi8(static_cast<char>(Byte));
  for (size_t I = 0; I < Size - 16; I += 16) VX_STORE(D + I, B);
  VX_STORE(D + Size - 16, B);
  return To;
}

const TVXByteRoutines Sse2Routines = {Sse2FindLineStop, Sse2MemChr, Sse2MemCmp, Sse2MemMove,
                                      Sse2MemSet};

#endif  // VX_HAVE_SSE2_CODE

}  // namespace

const TVXByteRoutines VXBytesPlain = {PlainFindLineStop, PlainMemChr, PlainMemCmp, PlainMemMove,
                                      PlainMemSet};

#ifdef VX_HAVE_SSE2_CODE
const TVXByteRoutines* const VXBytesSse2 = &Sse2Routines;
#else
const TVXByteRoutines* const VXBytesSse2 = nullptr;
#endif

#if defined(VX_HAVE_SSE2_CODE) && defined(__SSE2__)

bool VXHasSse2() { return true; }

#elif defined(VX_HAVE_SSE2_CODE)

// Asked of the processor, with nothing that could call memcpy and the like.
bool VXHasSse2() {
  unsigned A = 0, B = 0, C = 0, D = 0;
  return __get_cpuid(1, &A, &B, &C, &D) && (D & bit_SSE2);
}

#else

bool VXHasSse2() { return false; }

#endif

const TVXByteRoutines* VXBytesInUse = nullptr;

// At the first call, before or after the program's constructors (the table
// needs none); two threads that pick at once store the same routines.
const TVXByteRoutines& VXPickBytes() {
#ifdef VX_HAVE_SSE2_CODE
  VXBytesInUse = VXHasSse2() ? &Sse2Routines : &VXBytesPlain;
#else
  VXBytesInUse = &VXBytesPlain;
#endif
  return *VXBytesInUse;
}
