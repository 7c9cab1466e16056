#include "exchange/ui/ddeserver.h"

#include "exchange/ddetext.h"
#include "platform/datalink/ddetransport.h"
#include "platform/platform.h"
#include "resources/menus.h"
#include "uiservices/shellstate.h"

#include <cstring>
#include <strings.h>

using namespace ddeserver_internal;

namespace {

constexpr const char* SERVER_CLASS = "NSSE_ServerClass";
constexpr const char* WORD_SERVER_CLASS = "NSSE_WordServerClass";

DdeServerState* installed = nullptr;

} // namespace

namespace ddeserver_internal {

bool calculationValid(ShellState& shell)
{
    return shell.mainWindow
        && SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0) == CALCSTATE_VALID;
}

// Both server classes keep their client's window in the window extra.
HWND clientOf(HWND server) { return reinterpret_cast<HWND>(GetWindowLongPtr(server, 0)); }

BOOL postAck(HWND server, HWND client, WORD status, WORD high)
{
    return PostMessage(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server),
                       MAKELPARAM(status, high));
}

// A negative acknowledgement about an item; what came with the message is freed (the item's
// atom too when the answer cannot be posted).
void refuseItem(HWND server, HWND client, ATOM item, HGLOBAL passed)
{
    if (!postAck(server, client, 0, item) && item)
        GlobalDeleteAtom(item);
    if (passed)
        GlobalFree(passed);
}

std::string blockText(HGLOBAL block, size_t offset)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    size_t size = GlobalSize(block);
    if (!bytes || size <= offset)
        return {};
    return std::string(bytes + offset, strnlen(bytes + offset, size - offset));
}

void putOnClipboard(HWND owner, const std::string& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
}

// The text an execute "CLIPBOARD" leaves: the whole schedule, a blank when it could not be
// made, the no-calculation text without a valid calculation.
std::string clipboardText(ShellState& shell)
{
    if (!calculationValid(shell))
        return DDE_NO_CALCULATION;
    std::string text;
    if (!buildScheduleText(shell.calc, shell.includeAssumptions != 0, false, text))
        return " ";
    return text;
}

} // namespace ddeserver_internal

DdeServerState& ddeServerState()
{
    static DdeServerState unused;   // before the program installs its own
    return installed ? *installed : unused;
}

void installDdeServerState(DdeServerState* state) { installed = state; }

BOOL registerDdeServerClasses(HINSTANCE instance)
{
    WNDCLASS server;
    server.lpfnWndProc = NSSERVERPROC;
    server.cbWndExtra = sizeof(LONG_PTR);
    server.hInstance = instance;
    server.lpszClassName = SERVER_CLASS;
    WNDCLASS word = server;
    word.lpfnWndProc = NSWORDSERVERPROC;
    word.lpszClassName = WORD_SERVER_CLASS;
    return RegisterClass(&server) && RegisterClass(&word) ? TRUE : FALSE;
}

void answerDdeInitiate(ShellState& shell, HWND mainWindow, WPARAM wParam, LPARAM lParam)
{
    if (!ddeIsMostRecentlyActive())
        return;   // another running copy answers
    acceptInitiate(shell.hInstance, mainWindow, reinterpret_cast<HWND>(wParam),
                   lowWord(lParam), highWord(lParam));
}

void acceptInitiate(HINSTANCE instance, HWND mainWindow, HWND client, ATOM application,
                    ATOM topic)
{
    ShellState& shell = shellState();
    const ATOM service = GlobalAddAtom("NSUMWISE");
    const ATOM transmit = GlobalAddAtom("TRANSMIT");
    const ATOM data = GlobalAddAtom("DDEDATA");
    auto dropAtoms = [&] {
        GlobalDeleteAtom(service);
        GlobalDeleteAtom(transmit);
        GlobalDeleteAtom(data);
    };
    // Names are matched without regard to case, as atoms always were: "nsumwise" and
    // "ddedata" ask for the same conversation as "NSUMWISE" and "DDEDATA".
    const std::string applicationName = atomName(application);
    const std::string topicName = atomName(topic);
    const bool isService = application && strcasecmp(applicationName.c_str(), "NSUMWISE") == 0;
    const bool isTransmit = topic && strcasecmp(topicName.c_str(), "TRANSMIT") == 0;
    const bool isData = topic && strcasecmp(topicName.c_str(), "DDEDATA") == 0;
    const bool serviceMatches = application == 0 || isService;
    const bool topicMatches = topic == 0 || isTransmit || isData;
    if (!serviceMatches || !topicMatches) {
        dropAtoms();
        return;
    }
    HWND server = nullptr;
    if (isService && isTransmit) {
        // One macro waits at a time; a second is not answered.
        if (shell.wordServerWindow) {
            dropAtoms();
            return;
        }
        ShowWindow(mainWindow, SW_RESTORE);
        SetActiveWindow(mainWindow);
        server = CreateWindow(WORD_SERVER_CLASS, "", WS_CHILD, 0, 0, 0, 0, mainWindow, nullptr,
                              instance, nullptr);
        if (!server) {
            dropAtoms();
            return;
        }
        SetWindowLongPtr(server, 0, reinterpret_cast<LONG_PTR>(client));
        EnableMenuItem(GetMenu(mainWindow), IDM_DDE_TRANSMIT, MF_BYCOMMAND | MF_ENABLED);
        GlobalDeleteAtom(data);
        SendMessage(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server),
                    MAKELPARAM(service, transmit));
        return;
    }
    server = CreateWindow(SERVER_CLASS, "", WS_CHILD, 0, 0, 0, 0, mainWindow, nullptr, instance,
                          nullptr);
    if (!server) {
        dropAtoms();
        return;
    }
    SetWindowLongPtr(server, 0, reinterpret_cast<LONG_PTR>(client));
    shell.ddeLinkActive = 1;
    for (DdeSlot& slot : ddeServerState().conversationTable) {
        if (!slot.server) {
            slot = DdeSlot{server, client, std::string(), 0, 0, 0};
            break;
        }
    }
    GlobalDeleteAtom(transmit);
    SendMessage(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server), MAKELPARAM(service, data));
}

