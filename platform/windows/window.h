// Windows, window classes, the message queue, timers and the message-filter hook.
//
// Every window has a procedure. SendMessage calls it at once and returns its result; PostMessage
// appends the message to the one queue, and the queue hands messages out in the order they were
// posted, after the running handler has returned to a loop. Keyboard and mouse input for the
// program's windows joins the same queue (the layer holds Qt's input event back and delivers it
// when the message is dispatched), so whoever runs the loop — the main loop, a modal dialog, a
// message box, a PeekMessage pump — gets the first look at every key and click, through its
// filters, the WH_MSGFILTER hook and IsDialogMessage, before the control acts on it. A filter
// may change a message (Down into Tab) before dispatching it. Timer messages are handed out
// when nothing else waits, at most one pending WM_TIMER per timer. WM_QUIT ends GetMessage.
//
// Controls are Qt's widgets with class procedures of the layer ("Button", "Edit", "Static",
// "ListBox", "ComboBox"); a registered class gets a plain window whose painting and input go
// to its procedure. Focus changes are sent at once, the losing control's notification first
// (EN_KILLFOCUS, then EN_SETFOCUS).
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

#include <string>

using WindowProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// A dialog procedure returns nonzero when it handled the message (for WM_CTLCOLOR: the brush;
// for WM_INITDIALOG: FALSE when it set the focus itself).
using DialogProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TimerProc = void (*)(HWND, UINT message, UINT id, DWORD time);
// A WH_MSGFILTER hook: code MSGF_DIALOGBOX / MSGF_MESSAGEBOX / MSGF_MENU, lParam a MSG*.
// Returning nonzero consumes the message.
using HookProc = LRESULT (*)(int code, WPARAM, LPARAM);
using EnumChildProc = BOOL (*)(HWND, LPARAM);

struct WNDCLASS {
    UINT style = 0;
    WindowProc lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;             // bytes reached with Get/SetWindowWord and Get/SetWindowLong
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr; // a brush, or (HBRUSH)(COLOR_* + 1) for a system colour
    std::string lpszMenuName;       // menu resource loaded for top-level windows of the class
    std::string lpszClassName;
};

// WM_CREATE's lParam points to this.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    std::string lpszName;
    std::string lpszClass;
};

constexpr int CW_USEDEFAULT = -32768;

// Classes. Names compare without regard to case. RegisterClass fails (0) for a name in use.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
int GetClassName(HWND hwnd, char* buffer, int size);

// Creation. A top-level window's size includes a nominal frame (1 pixel a side), a caption
// of 20 pixels when it has WS_CAPTION and a menu bar of 18 when it has a menu, so its client
// area is the same on every machine; a child's coordinates are in its parent's client area.
// A child window's id travels in the menu argument: controlMenu(id).
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param);
inline HMENU controlMenu(int id) { return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)); }
BOOL DestroyWindow(HWND hwnd);   // sends WM_DESTROY to it and its children, drops its queued messages and timers
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WindowProc proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Messages and the queue.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Blocks (running Qt's events) until a message for hwnd (nullptr: any window) in the range
// [first, last] (0, 0: any) is there; FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Runs pending Qt events without waiting, then takes (PM_REMOVE) or looks at (PM_NOREMOVE) the
// first matching message; FALSE when there is none.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG* msg);   // characters travel with the key; nothing to do
LRESULT DispatchMessage(const MSG* msg);
BOOL InSendMessage();

// Timers. SetTimer returns the id, or 0 when no timer can be had (see setTimerLimitForTesting).
// With a TimerProc the dispatched WM_TIMER calls it instead of the window procedure.
UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TimerProc proc);
BOOL KillTimer(HWND hwnd, UINT id);

// The message-filter hook: called by IsDialogMessage (MSGF_DIALOGBOX), message boxes
// (MSGF_MESSAGEBOX) and open menus (MSGF_MENU) before they act on a message.
HHOOK SetWindowsHookEx(int idHook, HookProc proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* hook);   // CallNextHookEx(*hook, ...)
BOOL CallMsgFilter(MSG* msg, int code);

// Relations and state.
HWND GetParent(HWND hwnd);          // a child's parent, else the owner
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnumChildWindows(HWND parent, EnumChildProc proc, LPARAM lParam);
HWND GetFocus();
HWND SetFocus(HWND hwnd);           // returns the window that had it
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);   // returns TRUE when it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);     // returns TRUE when it was visible before
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Text (UTF-8). GetWindowText copies at most size - 1 bytes, never splitting a character.
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
std::string getWindowText(HWND hwnd);

// Geometry.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);   // screen coordinates
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL GetCursorPos(POINT* point);

// Painting: the window gets WM_PAINT when an invalid part waits and Qt paints it. UpdateWindow
// paints the window and its children at once and shows the picture before it returns.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);   // rect nullptr: all of it
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);

// The class's extra bytes (offset 0 up), and GWL_STYLE / GWW_ID.
WORD GetWindowWord(HWND hwnd, int offset);
WORD SetWindowWord(HWND hwnd, int offset, WORD value);
LONG GetWindowLong(HWND hwnd, int offset);
LONG SetWindowLong(HWND hwnd, int offset, LONG value);
