// A library for the module tests: LibMain registers the class "TestLibraryClass" with the
// library's instance. Its windows answer WM_USER with 4711, so a test can tell they run this
// library's procedure.
#include "platform/platform.h"

namespace {

LRESULT TESTLIBRARYPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return 4711;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

extern "C" BOOL LibMain(HINSTANCE instance)
{
    WNDCLASS wc;
    wc.lpfnWndProc = TESTLIBRARYPROC;
    wc.hInstance = instance;
    wc.lpszClassName = "TestLibraryClass";
    return RegisterClass(&wc) != 0 ? TRUE : FALSE;
}
