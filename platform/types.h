// The basic vocabulary of the platform layer: integer widths, handles, points, rectangles and
// the message record. Handles are pointers to the layer's own objects; 0 (nullptr) is "none".
// wParam and lParam are as wide as a pointer, so a handle, a font or a DRAWITEMSTRUCT address
// fits in either; the words of lParam keep their 16-bit meaning (LOWORD, HIWORD).
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned;
using LONG = std::int32_t;
using ATOM = WORD;
using COLORREF = DWORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque objects of the layer; procedures only hold handles to them.
struct Window;          // a window: top-level, dialog, control or a window of a registered class
struct DeviceContext;   // a drawing surface with its selected pen, brush, font and colours
struct GdiObject;       // pen, brush, font or bitmap
struct Icon;
struct Menu;
struct Hook;
struct Cursor;
struct Instance;        // the program or the control library; resources are shared

using HWND = Window*;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HFONT = GdiObject*;
using HBITMAP = GdiObject*;
using HICON = Icon*;
using HMENU = Menu*;
using HHOOK = Hook*;
using HCURSOR = Cursor*;
using HINSTANCE = Instance*;

struct POINT {
    int x = 0;
    int y = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

// Right and bottom are exclusive, as everywhere in the layer.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;          // cursor position in screen coordinates when the message was queued
    std::uint64_t inputId = 0;   // the layer's own: the held-back input event behind the message
};

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high)
{
    return static_cast<LPARAM>((static_cast<DWORD>(low) & 0xFFFF)
                               | ((static_cast<DWORD>(high) & 0xFFFF) << 16));
}
constexpr DWORD MAKELONG(unsigned low, unsigned high)
{
    return (static_cast<DWORD>(low) & 0xFFFF) | ((static_cast<DWORD>(high) & 0xFFFF) << 16);
}

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

inline BOOL PtInRect(const RECT* r, POINT p)
{
    return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline void SetRect(RECT* r, int left, int top, int right, int bottom)
{
    *r = RECT{left, top, right, bottom};
}
