// The Windows API for this system's code: the real <windows.h> in the win32
// build, the stand-in's natively. The A-names are called explicitly, so the
// generic macros that clash with the host language's names are dropped.
#pragma once

#include <windows.h>

#undef GetObject
#undef DeleteFile
#undef MessageBox
#undef FindText
#undef GetClassName
#undef CreateWindow
#undef LoadBitmap
#undef Yield
#undef InsertMenu
