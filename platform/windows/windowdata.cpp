// What a window holds for its procedure: its text and its extra bytes (the class's cbWndExtra,
// read and written as words and longs), and the id and style they also reach.
#include "platform/windows/internal.h"

using namespace platform_internal;

BOOL SetWindowText(HWND hwnd, const char* text)
{
    if (!isLive(hwnd))
        return FALSE;
    std::string value = text ? text : "";
    if (hwnd->kind != WindowKind::Own && hwnd->kind != WindowKind::Dialog) {
        setControlText(hwnd, value);
        return TRUE;
    }
    hwnd->text = value;
    if (hwnd->topLevel)
        outer(hwnd)->setWindowTitle(QString::fromStdString(value));
    else
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

std::string getWindowText(HWND hwnd)
{
    if (!isLive(hwnd))
        return {};
    if (hwnd->kind != WindowKind::Own && hwnd->kind != WindowKind::Dialog)
        return controlText(hwnd);
    return hwnd->text;
}

int GetWindowText(HWND hwnd, char* buffer, int size)
{
    return static_cast<int>(copyTruncated(getWindowText(hwnd), buffer, size).size());
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(getWindowText(hwnd).size()); }

WORD GetWindowWord(HWND hwnd, int offset)
{
    if (!isLive(hwnd))
        return 0;
    if (offset == GWW_ID)
        return static_cast<WORD>(hwnd->id);
    if (offset < 0 || static_cast<size_t>(offset) + 2 > hwnd->extra.size())
        return 0;
    return static_cast<WORD>(hwnd->extra[static_cast<size_t>(offset)]
                             | (hwnd->extra[static_cast<size_t>(offset) + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, int offset, WORD value)
{
    WORD previous = GetWindowWord(hwnd, offset);
    if (!isLive(hwnd) || offset < 0 || static_cast<size_t>(offset) + 2 > hwnd->extra.size())
        return 0;
    hwnd->extra[static_cast<size_t>(offset)] = static_cast<BYTE>(value & 0xFF);
    hwnd->extra[static_cast<size_t>(offset) + 1] = static_cast<BYTE>(value >> 8);
    return previous;
}

LONG GetWindowLong(HWND hwnd, int offset)
{
    if (!isLive(hwnd))
        return 0;
    if (offset == GWL_STYLE)
        return static_cast<LONG>(hwnd->style);
    return static_cast<LONG>(GetWindowWord(hwnd, offset) | (static_cast<DWORD>(GetWindowWord(hwnd, offset + 2)) << 16));
}

LONG SetWindowLong(HWND hwnd, int offset, LONG value)
{
    LONG previous = GetWindowLong(hwnd, offset);
    if (!isLive(hwnd))
        return 0;
    if (offset == GWL_STYLE) {
        hwnd->style = static_cast<DWORD>(value);
        return previous;
    }
    SetWindowWord(hwnd, offset, static_cast<WORD>(value & 0xFFFF));
    SetWindowWord(hwnd, offset + 2, static_cast<WORD>((static_cast<DWORD>(value) >> 16) & 0xFFFF));
    return previous;
}
