#include "shell/intro.h"

#include "input/ui/calculatorpanel.h"
#include "platform/platform.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "shell/mainwindow.h"
#include "shell/programwindowsstate.h"
#include "uiservices/computing.h"
#include "uiservices/shellstate.h"
#include "uiservices/windowservices.h"

#include <string>

namespace {

constexpr UINT INTRO_TIMER_ID = 1;
constexpr UINT INTRO_MS = 1000;

void finishIntro(ShellState& shell, HWND hwnd)
{
    ProgramWindowsState& own = programWindowsState();
    KillTimer(hwnd, INTRO_TIMER_ID);
    if (own.introBitmap)
        DeleteObject(own.introBitmap);
    own.introBitmap = nullptr;
    createCalculatorView(shell);
    ShowWindow(shell.mainWindow, SW_SHOW);
    DestroyWindow(hwnd);
    own.introWindow = nullptr;
}

}  // namespace

LRESULT INTROWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    ProgramWindowsState& own = programWindowsState();
    switch (message) {
    case WM_CREATE: {
        const std::string name(loadString(IDS_INTRO_PICTURE).substr(0, 9));
        own.introBitmap = LoadBitmap(shell.hInstance, name.c_str());
        if (!own.introBitmap) {
            PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        centerOverMain(shell, hwnd, 0);
        if (!SetTimer(hwnd, INTRO_TIMER_ID, INTRO_MS, nullptr))
            PostMessage(hwnd, WM_TIMER, INTRO_TIMER_ID, 0);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (own.introBitmap) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, own.introBitmap);
            BitBlt(dc, 0, 0, INTRO_WIDTH, INTRO_HEIGHT, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_TIMER:
        if (wParam != INTRO_TIMER_ID)
            return 0;
        [[fallthrough]];
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KILLFOCUS:
    case WM_CLOSE:
        PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && own.introWindow == hwnd) {
            finishIntro(shell, hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
