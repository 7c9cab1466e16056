// Helpers of the platform layer's tests: a window class that records what it is sent, a dialog
// procedure that records the same, a pump that runs the queue as a program's loop does, and a
// small template builder.
#pragma once

#include "platform/platform.h"
#include "platform/windows/qtinterop.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Lets a test watch and steer what windows and dialogs receive. A message goes from pump() through
// DispatchMessage to a recording procedure, which logs it, offers it to the test's reaction and
// falls back to a default answer if the reaction does not claim it. The log and the reaction are
// statics shared by the whole test program, so the fixture resets them around each test, and a
// test sets its reaction in its own body.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recording procedures receive, in order.
inline std::vector<Seen>& seen()
{
    static std::vector<Seen> log;
    return log;
}

// Returns copies, so the result stays valid when the log is cleared or grows later.
inline std::vector<Seen> seenOf(UINT message)
{
    std::vector<Seen> result;
    for (const Seen& s : seen())
        if (s.message == message)
            result.push_back(s);
    return result;
}

// An optional reaction of the recording procedures, set by a test.
using Reaction = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool& handled)>;
inline Reaction& reaction()
{
    static Reaction r;
    return r;
}

inline LRESULT RECORDINGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the reaction runs, so a message sent from inside a reaction appears after the
    // one that caused it.
    seen().push_back({hwnd, message, wParam, lParam});
    if (reaction()) {
        // A reaction that leaves this false merely observes, and its return value is ignored.
        bool handled = false;
        LRESULT result = reaction()(hwnd, message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline LRESULT RECORDINGDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen().push_back({hwnd, message, wParam, lParam});
    if (reaction()) {
        bool handled = false;
        LRESULT result = reaction()(hwnd, message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for the rest
    // means not handled.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Registers the class on first use; after a failure the flag stays false, so the next call tries
// again.
inline const char* recordingClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = RECORDINGPROC;
        // Room for two words or one long, which the extra bytes test counts on.
        wc.cbWndExtra = 4;
        wc.hbrBackground = sysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "TestRecorder";
        registered = RegisterClass(&wc) != 0;
    }
    return "TestRecorder";
}

class PlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        seen().clear();
        reaction() = nullptr;
    }
    void TearDown() override
    {
        // Dropped before the windows are destroyed, since their last messages would otherwise run
        // a lambda whose captured locals ended with the test body.
        reaction() = nullptr;
        for (HWND hwnd : windows_)
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
        windows_.clear();
        MSG msg;
        // Discards leftovers without dispatching them, so they cannot reach the next test.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        seen().clear();
    }

    HWND topWindow(int width = 300, int height = 200)
    {
        HWND hwnd = CreateWindow(recordingClass(), "Test", WS_POPUP | WS_VISIBLE, 10, 10, width, height,
                                 nullptr, nullptr, programInstance(), nullptr);
        windows_.push_back(hwnd);
        return hwnd;
    }

    HWND modeless(const DialogTemplate& dialog, HWND parent = nullptr)
    {
        HWND hwnd = CreateDialogIndirectParam(dialog, parent, RECORDINGDLGPROC, 0);
        windows_.push_back(hwnd);
        return hwnd;
    }

    // Runs the queue as a program's loop does: IsDialogMessage for the given dialogs first.
    void pump(std::vector<HWND> dialogs = {})
    {
        MSG msg;
        // Peeks afresh each round, so messages posted by handlers during the pump are run too.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            bool taken = false;
            for (HWND dialog : dialogs)
                if (IsDialogMessage(dialog, &msg)) {
                    // A message taken by IsDialogMessage has already been processed and must not
                    // be dispatched again.
                    taken = true;
                    break;
                }
            if (!taken) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }

    std::vector<HWND> windows_;
};

inline DialogTemplate dialogTemplate(std::vector<DialogItemTemplate> items, DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE)
{
    DialogTemplate dialog;
    dialog.name = "TESTDLG";
    dialog.style = style;
    dialog.x = 10;
    dialog.y = 10;
    dialog.cx = 200;
    dialog.cy = 120;
    dialog.caption = "Test";
    dialog.fontName = "Helv";
    dialog.fontSize = 8;
    dialog.items = std::move(items);
    return dialog;
}

inline QWidget* widget(HWND hwnd) { return widgetOf(hwnd); }
