#include "shell/intro.h"

#include "input/ui/calculatorpanel.h"
#include "platform/platform.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "shell/mainwindow.h"
#include "uiservices/computing.h"
#include "uiservices/shellstate.h"
#include "uiservices/windowservices.h"

#include <string>

namespace {

constexpr UINT INTRO_TIMER_ID = 1;
constexpr UINT INTRO_MS = 1000;

void finishIntro(ShellState& shell, HWND hwnd)
{
    KillTimer(hwnd, INTRO_TIMER_ID);
    if (shell.introBitmap)
        DeleteObject(shell.introBitmap);
    shell.introBitmap = nullptr;
    createCalculatorView(shell);
    ShowWindow(shell.mainWindow, SW_SHOW);
    DestroyWindow(hwnd);
    shell.introWindow = nullptr;
}

}  // namespace

LRESULT INTROWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    switch (message) {
    case WM_CREATE: {
        const std::string name(loadString(IDS_INTRO_PICTURE).substr(0, 9));
        shell.introBitmap = LoadBitmap(shell.hInstance, name.c_str());
        if (!shell.introBitmap) {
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
        if (shell.introBitmap) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, shell.introBitmap);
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
        if (LOWORD(wParam) == IDCANCEL && shell.introWindow == hwnd) {
            finishIntro(shell, hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
