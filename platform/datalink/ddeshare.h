// What two programs in a DDE conversation share: global atoms (names carried as 16-bit
// numbers), global memory blocks (data whose ownership passes with a message), the tick count
// under its other name, and a window-extra slot as wide as a window handle.
//
// Atoms are numbers from 0xC000 up, one per name, counted: GlobalAddAtom of a name already
// there gives the same number and one more reference; GlobalDeleteAtom takes one away and the
// name goes with the last. Names are kept as spelled and compared exactly ("rownum" is not
// "ROWNUM"), at most 255 bytes.
//
// Memory blocks are numbered 1 to 0xBFFF, so a 16-bit word of a message's lParam holds either
// kind and the two never look alike. A freed block's number is not given out again before the
// other numbers have been used, so freeing a block twice (a block the link already handed to
// the other side) does nothing. GlobalLock gives the block's bytes and stays valid until the
// block is freed; locking is not counted.
#pragma once

#include "platform/system/system.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

using HGLOBAL = WORD;
using LONG_PTR = std::intptr_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;

constexpr ATOM ATOM_FIRST = 0xC000;
constexpr HGLOBAL HGLOBAL_LAST = 0xBFFF;
// A block larger than this is not given out (the link carries at most 1 MB).
constexpr DWORD GLOBAL_BLOCK_LIMIT = 16u << 20;

ATOM GlobalAddAtom(const char* name);     // 0 for an empty or too long name, or a full table
ATOM GlobalFindAtom(const char* name);
ATOM GlobalDeleteAtom(ATOM atom);         // 0 when done, else the atom
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);   // bytes copied (NUL not counted)
std::string atomName(ATOM atom);          // empty for 0 or an unknown atom
int globalAtomReferences(ATOM atom);      // for tests

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);   // 0 when none can be had
void* GlobalLock(HGLOBAL block);                // nullptr for 0 or a freed block
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);              // 0 when done, else the block
DWORD GlobalSize(HGLOBAL block);
int liveGlobalBlocks();                         // for tests

inline DWORD GetCurrentTime() { return GetTickCount(); }

// A window handle kept in a class's window-extra bytes (cbWndExtra at least sizeof(HWND)).
LONG_PTR GetWindowLongPtr(HWND hwnd, int offset);
LONG_PTR SetWindowLongPtr(HWND hwnd, int offset, LONG_PTR value);
