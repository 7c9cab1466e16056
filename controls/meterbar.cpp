// The meter bar: its window procedure, its painting and the 3-D rectangle both use.
#include "controls/meterbar.h"
#include "controls/nsdll.h"

#include "platform/platform.h"

#include <cstdio>

namespace {

constexpr int OFFSET_TOTAL = 0;   // word: the range
constexpr int OFFSET_DONE = 2;    // word: the position
constexpr int METER_EXTRA = 4;
constexpr int METER_TEXT_MAX = 63;

bool meterRegistered = false;
HINSTANCE meterInstance = nullptr;   // the instance it was registered for

} // namespace

void WndDraw3DRect(HDC dc, int left, int top, int right, int bottom, int style)
{
    left += 1;
    top += 1;
    right -= 2;
    bottom -= 2;

    HPEN facePen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HGDIOBJ oldPen = SelectObject(dc, facePen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc, left, top, right, bottom);

    HPEN whitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN grayPen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HPEN upperPen = style == DRAW3D_RAISED ? whitePen : grayPen;
    HPEN lowerPen = style == DRAW3D_RAISED ? grayPen : whitePen;
    const int rings = 2 - style;
    for (int i = 0; i < rings; ++i) {
        const POINT upper[] = {{left + i, bottom - i}, {left + i, top + i}, {right + 1 - i, top + i}};
        SelectObject(dc, upperPen);
        Polyline(dc, upper, 3);
        const POINT lower[] = {{left + i + 1, bottom - i}, {right - i, bottom - i}, {right - i, top + i}};
        SelectObject(dc, lowerPen);
        Polyline(dc, lower, 3);
    }

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(facePen);
    DeleteObject(whitePen);
    DeleteObject(grayPen);
}

void WndDrawBitmapButton(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT r;
    GetClientRect(hwnd, &r);

    const WORD total = GetWindowWord(hwnd, OFFSET_TOTAL);
    const WORD done = GetWindowWord(hwnd, OFFSET_DONE);
    const float fraction = total ? static_cast<float>(done) / static_cast<float>(total) : 0.0f;
    const int offset = static_cast<int>(static_cast<float>(r.right - r.left) * fraction);

    if (offset > 4)
        WndDraw3DRect(dc, r.left, r.top, r.left + offset, r.bottom, DRAW3D_RAISED);
    if (r.left + offset < r.right) {
        const int inset = (r.bottom - r.top) / 6;
        WndDraw3DRect(dc, r.left + offset - 2, r.top + inset, r.right, r.bottom - inset,
                      DRAW3D_SUNKEN);
    }

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    char text[METER_TEXT_MAX + 1] = {};
    if (GetWindowLong(hwnd, GWL_STYLE) & MBS_PERCENT) {
        if (total) {
            const int percent = static_cast<int>(fraction * 100.0f);
            std::snprintf(text, sizeof text, "%3d %%", percent);
        }
    } else {
        GetWindowText(hwnd, text, sizeof text);
    }
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    EndPaint(hwnd, &paint);
}

// Exported under its own name too, upper case, as the library's export table names it.
extern "C" LRESULT METERBARWNDFN(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    __attribute__((alias("MeterBarWndFn")));

extern "C" LRESULT MeterBarWndFn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowWord(hwnd, OFFSET_TOTAL, 2);
        SetWindowWord(hwnd, OFFSET_DONE, 1);
        return 0;
    case WM_PAINT:
        WndDrawBitmapButton(hwnd);
        return 0;
    case MBM_SETTOTAL:
        SetWindowWord(hwnd, OFFSET_TOTAL, static_cast<WORD>(wParam));
        return 0;
    case MBM_GETTOTAL:
        return GetWindowWord(hwnd, OFFSET_TOTAL);
    case MBM_SETDONE:
        SetWindowWord(hwnd, OFFSET_DONE, static_cast<WORD>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case MBM_GETDONE:
        return GetWindowWord(hwnd, OFFSET_DONE);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool FRegisterControl(HINSTANCE instance)
{
    if (meterRegistered)
        return true;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MeterBarWndFn;
    wc.cbWndExtra = METER_EXTRA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = METERBAR_CLASS;
    meterRegistered = RegisterClass(&wc) != 0;
    meterInstance = meterRegistered ? instance : nullptr;
    return meterRegistered;
}

void unregisterMeterBar()
{
    if (meterRegistered)
        UnregisterClass(METERBAR_CLASS, meterInstance);
    meterRegistered = false;
    meterInstance = nullptr;
}
