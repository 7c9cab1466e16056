// Services the platform gave the program, and what takes their place here: start-up and the
// command line, free memory (settable by tests), the clipboard's text, the keyboard state, the
// tick count, the program's own file name, help requests, the cursor, "today" and the current
// directory. Everything a test needs to fix has a ...ForTesting setter.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Start-up. initPlatform is called once after the QApplication exists: it fixes the style,
// palette and fonts, and starts routing input through the queue. startupFromArguments turns
// the program's arguments into the entry point's parameters: the command line is the
// arguments after the program name joined by single blanks; a leading "-iconic" argument is
// taken out and asks for an iconic start (cmdShow SW_SHOWMINNOACTIVE, else SW_SHOWNORMAL).
struct Startup {
    HINSTANCE instance = nullptr;
    HINSTANCE previousInstance = nullptr;   // always 0: every run registers its own classes
    std::string commandLine;
    std::vector<std::string> arguments;     // the same, one argument each (names with blanks)
    int cmdShow = 0;
};
void initPlatform();
// The end of the session (logging out, shutting down): the desktop's session manager asks the
// program first, and every top-level window of a registered class gets WM_QUERYENDSESSION; the
// first that answers FALSE keeps the session going. initPlatform ties this to Qt's commit-data
// request when the session manager lets the program ask the user.
BOOL queryEndSession();
Startup startupFromArguments(const std::vector<std::string>& arguments);

// Free global memory in bytes: the system's available memory, capped at 0x7FFFFFFF, or the
// value a test set (std::nullopt returns to the system's figure).
DWORD GetFreeSpace(UINT flags);
void setFreeSpaceForTesting(std::optional<DWORD> bytes);

// Room on the disk for the program's files, as a test sets it: while it is set, each file the
// program writes takes at most this many bytes and its next write fails as on a full disk
// (ENOSPC). std::nullopt: the disk's own room, nothing simulated.
void setDiskSpaceForTesting(std::optional<std::uint64_t> bytes);
std::optional<std::uint64_t> diskSpaceForTesting();

// Timers available to SetTimer (tests set 0 to see the paths without a timer; nullopt: many).
void setTimerLimitForTesting(std::optional<int> timers);

// The clipboard (CF_TEXT is UTF-8 text; line ends are kept as given).
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
BOOL SetClipboardData(UINT format, const std::string& text);
std::optional<std::string> GetClipboardText();
BOOL IsClipboardFormatAvailable(UINT format);
BOOL CloseClipboard();

// Keyboard and mouse state as the queue has seen it: the high bit (result < 0) means down.
// GetKeyState answers for the message being handled; GetAsyncKeyState runs pending Qt events
// first (without dispatching the queue) so a polling loop sees a button released.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);

DWORD GetTickCount();
DWORD GetVersion();   // 3.10: major in the low byte, minor in the next

// The program file's full path (the help file lives next to it); for a library's instance the
// file it was loaded from (platform/system/module.h).
int GetModuleFileName(HINSTANCE instance, char* buffer, int size);
std::string moduleFileName();
void setModuleFileNameForTesting(std::optional<std::string> path);

// Help requests go to the handler the program installs (its help viewer); without one
// WinHelp returns FALSE. Every request is logged for tests.
struct HelpRequest {
    HWND owner = nullptr;
    std::string file;
    UINT command = 0;       // HELP_CONTEXT, HELP_INDEX, HELP_HELPONHELP, HELP_QUIT
    DWORD data = 0;         // the context for HELP_CONTEXT
};
using HelpHandler = std::function<BOOL(const HelpRequest&)>;
void setHelpHandler(HelpHandler handler);
BOOL WinHelp(HWND owner, const char* file, UINT command, DWORD data);
const std::vector<HelpRequest>& helpRequestLog();
void clearHelpRequestLog();

// The cursor.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_HELP = 32651;   // the arrow with a question mark of help mode
HCURSOR LoadCursor(HINSTANCE instance, int cursorId);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);

// Today's date on the local clock, and the current directory.
struct LocalDate {
    int day = 0;
    int month = 0;
    int year = 0;
};
LocalDate localToday();
void setTodayForTesting(std::optional<LocalDate> today);
std::string currentDirectory();
void setCurrentDirectoryForTesting(std::optional<std::string> directory);
