// The spin control: two arrows painted with lines and flood fills, the pressed half shown
// inverted, and a polling loop that steps the value while the left button is held.
#include "controls/spin.h"
#include "controls/nsdll.h"

#include "platform/platform.h"

#include <chrono>
#include <thread>

namespace {

constexpr int OFFSET_RANGE = 0;      // long: minimum in the low word, maximum in the high word
constexpr int OFFSET_VALUE = 4;      // word: the value (signed)
constexpr int OFFSET_PRESSED = 6;    // word: TRIANGLE_UP or TRIANGLE_DOWN, the half pressed last
constexpr int SPIN_EXTRA = 8;
constexpr WORD TRIANGLE_UP = 1;
constexpr WORD TRIANGLE_DOWN = 2;
constexpr DWORD REPEAT_MS = 150;

bool spinRegistered = false;
HINSTANCE spinInstance = nullptr;   // the instance it was registered for

// The client rectangle one pixel in on the right and bottom and one pixel in on the left and
// top; the arrows and the halves are laid out in it.
RECT arrowArea(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    r.right -= 1;
    r.bottom -= 1;
    r.left += 1;
    r.top += 1;
    return r;
}

// The upper half of the area ends where the lower begins, so inverting the whole area moves
// the highlight from one half to the other.
RECT halfOf(const RECT& area, WORD half)
{
    const int middle = area.bottom / 2;
    if (half == TRIANGLE_UP)
        return RECT{area.left, area.top, area.right, middle};
    return RECT{area.left, middle, area.right, area.bottom};
}

void invert(HWND hwnd, const RECT& rect)
{
    HDC dc = GetDC(hwnd);
    InvertRect(dc, &rect);
    ReleaseDC(hwnd, dc);
}

void line(HDC dc, std::initializer_list<POINT> points)
{
    Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

void paintSpin(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const RECT r = arrowArea(hwnd);
    const int mx = r.right / 2;
    const int my = r.bottom / 2;

    line(dc, {{0, 0}, {r.right, 0}, {r.right, r.bottom}, {r.left - 2, r.bottom}});
    line(dc, {{0, my}, {r.right, my}});

    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const COLORREF black = RGB(0, 0, 0);
    line(dc, {{mx, 2}, {r.right - 2, my - 2}, {2, my - 2}, {mx, 2}});
    line(dc, {{2, my + 2}, {r.right - 2, my + 2}, {mx, r.bottom - 2}, {2, my + 2}});
    // A control too small for a triangle around the seed point would flood its whole half.
    if (my - 3 > 2) {
        FloodFill(dc, mx, my - 3, black);
        FloodFill(dc, mx, my + 3, black);
    }
    SelectObject(dc, oldBrush);
    EndPaint(hwnd, &paint);
}

// Holds the button: one step at once, then one every 150 ms until the left button is up. The
// loop dispatches nothing; the parent's notifications run inside it.
void trackPress(HWND hwnd, LPARAM lParam)
{
    const RECT area = arrowArea(hwnd);
    const WORD half = GET_Y_LPARAM(lParam) < area.bottom / 2 ? TRIANGLE_UP : TRIANGLE_DOWN;
    SetWindowWord(hwnd, OFFSET_PRESSED, half);
    invert(hwnd, halfOf(area, half));

    SetCapture(hwnd);
    DWORD last = GetTickCount() - REPEAT_MS;
    while (GetAsyncKeyState(VK_LBUTTON) < 0) {
        if (GetTickCount() - last >= REPEAT_MS) {
            SendMessage(hwnd, SPM_STEP, 0, 0);
            last = GetTickCount();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
}

void step(HWND hwnd)
{
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(hwnd, &cursor);
    RECT client;
    GetClientRect(hwnd, &client);
    if (!PtInRect(&client, cursor))
        return;

    const short value = static_cast<short>(GetWindowWord(hwnd, OFFSET_VALUE));
    const DWORD range = static_cast<DWORD>(GetWindowLong(hwnd, OFFSET_RANGE));
    const short minimum = static_cast<short>(LOWORD(range));
    const short maximum = static_cast<short>(HIWORD(range));
    const WORD half = cursor.y < client.bottom / 2 ? TRIANGLE_UP : TRIANGLE_DOWN;
    if (half != GetWindowWord(hwnd, OFFSET_PRESSED))
        invert(hwnd, arrowArea(hwnd));

    short next = value;
    const bool outside = value < minimum || value > maximum;
    if (half == TRIANGLE_UP)
        next = outside ? minimum : value < maximum ? static_cast<short>(value + 1) : minimum;
    else
        next = outside ? maximum : value > minimum ? static_cast<short>(value - 1) : maximum;

    if (next != value)
        SendMessage(hwnd, SPM_SETVALUE, static_cast<WPARAM>(static_cast<WORD>(next)), 0);
    SetWindowWord(hwnd, OFFSET_PRESSED, half);
}

} // namespace

void NotifyParent(HWND hwnd)
{
    SendMessage(GetParent(hwnd), WM_COMMAND, GetWindowWord(hwnd, GWW_ID), MAKELPARAM(0, SPN_CHANGED));
}

// Exported under its own name too, upper case, as the library's export table names it.
extern "C" LRESULT SPINWNDFN(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    __attribute__((alias("SpinWndFn")));

extern "C" LRESULT SpinWndFn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SendMessage(hwnd, SPM_SETRANGE, 0, MAKELPARAM(0, 0));
        SendMessage(hwnd, SPM_SETVALUE, 0, 0);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        paintSpin(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        trackPress(hwnd, lParam);
        return 0;
    case SPM_SETRANGE:
        SetWindowLong(hwnd, OFFSET_RANGE, static_cast<LONG>(lParam));
        return 0;
    case SPM_GETRANGE:
        return static_cast<LRESULT>(static_cast<DWORD>(GetWindowLong(hwnd, OFFSET_RANGE)));
    case SPM_SETVALUE:
        SetWindowWord(hwnd, OFFSET_VALUE, static_cast<WORD>(wParam));
        if (lParam == 0)
            NotifyParent(hwnd);
        return 0;
    case SPM_GETVALUE:
        return static_cast<short>(GetWindowWord(hwnd, OFFSET_VALUE));
    case SPM_STEP:
        step(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterControlClass(HINSTANCE instance)
{
    if (spinRegistered)
        return true;   // once: a second load of the library finds it registered
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SpinWndFn;
    wc.cbWndExtra = SPIN_EXTRA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = sysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = SPIN_CLASS;
    spinRegistered = RegisterClass(&wc) != 0;
    spinInstance = spinRegistered ? instance : nullptr;
    return spinRegistered;
}

void unregisterSpin()
{
    if (spinRegistered)
        UnregisterClass(SPIN_CLASS, spinInstance);
    spinRegistered = false;
    spinInstance = nullptr;
}
