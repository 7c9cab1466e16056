#include "exchange/ui/exportcommands.h"

#include "controls/nsdll.h"
#include "engine/calculation.h"
#include "exchange/textexport.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "resources/exchangedialogs.h"
#include "resources/stringtable.h"

#include <sys/stat.h>

#include <functional>

namespace {

constexpr const char* PROGRAM_CAPTION = "Norvale Sumwise";
constexpr const char* EXPORT_FILE_NAME = "ns_file.txt";
constexpr int MSG_REPLACE_EXISTING = 969;
constexpr int MSG_EXPORT_CREATE_FAILED = 970;
constexpr int MSG_EXPORT_WRITE_FAILED = 971;

std::string text(int id) { return std::string(loadString(id)); }

// The hourglass while a file is written.
class Hourglass {
public:
    Hourglass() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) { ShowCursor(TRUE); }
    ~Hourglass()
    {
        ShowCursor(FALSE);
        SetCursor(previous_);
    }

private:
    HCURSOR previous_;
};

void centreOver(HWND owner, HWND window)
{
    RECT frame;
    RECT main;
    GetWindowRect(window, &frame);
    if (!owner || !GetWindowRect(owner, &main))
        return;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    POINT at{(main.left + main.right - width) / 2, (main.top + main.bottom - height) / 2};
    MoveWindow(window, at.x, at.y, width, height, TRUE);
}

// METER1 for a schedule long enough to show it; its position is painted at once, since the
// export runs without a message loop.
class Meter {
public:
    Meter(ExportTarget& target) : target_(target)
    {
        const int count = target.calc.state.count;
        if (!reportShowsMeter(count))
            return;
        registerExchangeDialogTemplates();
        target.meterDialog = CreateDialogParam(programInstance(), "METER1", target.mainWindow,
                                               METERMSGPROC, reportMeterRange(count));
        UpdateWindow(target.meterDialog);
    }
    ~Meter() { close(); }

    std::function<void(int)> progress()
    {
        if (!target_.meterDialog)
            return nullptr;
        return [this](int position) {
            if (!IsWindow(target_.meterDialog))
                return;
            SendDlgItemMessage(target_.meterDialog, METER_BAR, MBM_SETDONE, static_cast<WPARAM>(position), 0);
            UpdateWindow(target_.meterDialog);
        };
    }
    void close()
    {
        if (target_.meterDialog && IsWindow(target_.meterDialog))
            SendMessage(target_.meterDialog, WM_COMMAND, IDCANCEL, 0);
        target_.meterDialog = nullptr;
    }

private:
    ExportTarget& target_;
};

bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

LRESULT METERMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        centreOver(GetParent(dialog), dialog);
        SendDlgItemMessage(dialog, METER_BAR, MBM_SETTOTAL, static_cast<WPARAM>(lParam), 0);
        SendDlgItemMessage(dialog, METER_BAR, MBM_SETDONE, 0, 0);
        return TRUE;
    case WM_CLOSE:
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

int exportToTextFile(ExportTarget& target, const std::string& path)
{
    FileFailure failure;
    int written = 0;
    {
        Hourglass hourglass;
        Meter meter(target);
        written = exportReportFile(target.calc, path, target.includeAssumptions != 0,
                                   meter.progress(), MSG_CREATE_FAILED_AS, failure);
    }
    if (!written) {
        const std::string message = fileFailureText(failure);
        MessageBox(target.mainWindow, message.c_str(), PROGRAM_CAPTION, MB_ICONHAND);
    }
    return written;
}

int exportToClipboard(ExportTarget& target)
{
    std::string block;
    {
        Hourglass hourglass;
        if (!buildReportText(target.calc, target.includeAssumptions != 0, nullptr, block))
            return 0;
    }
    if (!OpenClipboard(target.mainWindow))
        return 0;
    EmptyClipboard();
    const BOOL set = SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return set ? 1 : 0;
}

int exportToWordProcessor(ExportTarget& target, int command)
{
    if (target.currentDirectory.empty())
        target.currentDirectory = currentDirectory().substr(0, 256);
    std::string folder = target.currentDirectory;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string path = (folder == "/" ? folder : folder + "/") + EXPORT_FILE_NAME;

    // The path is shown as it is: on this system a lower-cased path names another file.
    if (fileExists(path)) {
        const std::string question = path + text(MSG_REPLACE_EXISTING);
        if (MessageBox(target.mainWindow, question.c_str(), "Message", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
    }

    FileFailure failure;
    int written = 0;
    {
        Hourglass hourglass;
        Meter meter(target);
        written = exportReportFile(target.calc, path, target.includeAssumptions != 0,
                                   meter.progress(), MSG_EXPORT_CREATE_FAILED, failure);
    }
    if (!written) {
        if (failure.stringId == MSG_EXPORT_CREATE_FAILED) {
            const std::string message = text(MSG_EXPORT_CREATE_FAILED) + path;
            MessageBox(target.mainWindow, message.c_str(), PROGRAM_CAPTION, MB_ICONEXCLAMATION);
        } else {
            const std::string message = text(MSG_EXPORT_WRITE_FAILED);
            MessageBox(target.mainWindow, message.c_str(), PROGRAM_CAPTION, MB_ICONHAND);
        }
        return 0;
    }

    const bool word = command == EXPORT_TO_WORD;
    const UINT started = WinExec(word ? "winword.exe" : "write.exe", {path}, SW_SHOWNORMAL);
    if (started >= 32)
        return 1;
    const int id = started == WINEXEC_FILE_NOT_FOUND ? (word ? 974 : 972) : (word ? 975 : 973);
    const std::string message = text(id);
    MessageBox(target.mainWindow, message.c_str(), PROGRAM_CAPTION, MB_ICONEXCLAMATION);
    return 0;
}
