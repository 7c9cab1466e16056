#include "exchange/ui/ddeserver.h"

#include "exchange/ddetext.h"
#include "platform/datalink/ddetransport.h"
#include "platform/platform.h"
#include "resources/menus.h"
#include "uiservices/shellstate.h"

#include <cstring>

namespace {

constexpr const char* SERVER_CLASS = "NSSE_ServerClass";
constexpr const char* WORD_SERVER_CLASS = "NSSE_WordServerClass";
constexpr WORD STATUS_ACK = 0x8000;
constexpr WORD FLAG_ACKREQ = 0x8000;
constexpr WORD FLAG_RELEASE = 0x2000;
constexpr WORD FLAG_RESPONSE = 0x1000;
constexpr WORD FLAG_DEFERUPD = 0x4000;

DdeServerState* installed = nullptr;

bool calculationValid(ShellState& shell)
{
    return shell.mainWindow
        && SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0) == CALCSTATE_VALID;
}

// Both server classes keep their client's window in the window extra.
HWND clientOf(HWND server) { return reinterpret_cast<HWND>(GetWindowLongPtr(server, 0)); }

WORD lowWord(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
WORD highWord(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }

// A data message's block: flags, CF_TEXT and the text with its NUL (the zero fill).
HGLOBAL dataBlock(WORD flags, const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT,
                                static_cast<DWORD>(text.size() + 5));
    if (auto* bytes = static_cast<BYTE*>(GlobalLock(block))) {
        bytes[0] = static_cast<BYTE>(flags & 0xFF);
        bytes[1] = static_cast<BYTE>(flags >> 8);
        bytes[2] = CF_TEXT;
        std::memcpy(bytes + 4, text.data(), text.size());
        GlobalUnlock(block);
    }
    return block;
}

WORD dataFlags(int ackReq, int response)
{
    return static_cast<WORD>(FLAG_RELEASE | (response ? FLAG_RESPONSE : 0)
                             | (ackReq ? FLAG_ACKREQ : 0));
}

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

std::string blockText(HGLOBAL block, size_t offset = 0)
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

void grayTransmit(ShellState& shell)
{
    if (shell.mainWindow)
        EnableMenuItem(GetMenu(shell.mainWindow), IDM_DDE_TRANSMIT,
                       MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void clearSlotsOf(HWND server)
{
    for (DdeSlot& slot : ddeServerState().conversationTable)
        if (slot.server == server)
            slot = DdeSlot{};
}

// Posts a data message and, when it asks for one, waits for the acknowledgement: up to
// DDE_WAIT_MS, looking only at this window's WM_DDE_ACK.
BOOL postData(HWND server, HWND client, ATOM atom, HGLOBAL block, int ackReq)
{
    if (!PostMessage(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(server),
                     MAKELPARAM(block, atom))) {
        if (block)
            GlobalFree(block);
        GlobalDeleteAtom(atom);
        return FALSE;
    }
    if (!ackReq)
        return TRUE;
    const DWORD start = GetCurrentTime();
    MSG msg;
    while (GetCurrentTime() - start < DDE_WAIT_MS) {
        if (PeekMessage(&msg, server, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE)) {
            if (highWord(msg.lParam))
                GlobalDeleteAtom(highWord(msg.lParam));
            if (lowWord(msg.lParam) & STATUS_ACK)
                return TRUE;
            break;
        }
    }
    if (block)
        GlobalFree(block);
    return FALSE;
}

void onAdvise(HWND server, HWND client, LPARAM lParam)
{
    ShellState& shell = shellState();
    HGLOBAL options = lowWord(lParam);
    ATOM atom = highWord(lParam);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(options));
    if (!bytes || GlobalSize(options) < 4 || (bytes[2] | bytes[3] << 8) != CF_TEXT) {
        refuseItem(server, client, atom, options);
        return;
    }
    const WORD flags = static_cast<WORD>(bytes[0] | bytes[1] << 8);
    const std::string name = atomName(atom);
    const DdeItem kind = classifyDdeItem(name);
    if (kind != DdeItem::Schedule && kind != DdeItem::ScheduleWithoutAssumptions) {
        refuseItem(server, client, atom, options);
        return;
    }
    const int deferUpd = (flags & FLAG_DEFERUPD) ? 1 : 0;
    const int ackReq = (flags & FLAG_ACKREQ) ? 1 : 0;
    auto& table = ddeServerState().conversationTable;
    bool hasSlots = false;
    bool holdsName = false;
    for (DdeSlot& slot : table) {
        if (slot.server != server)
            continue;
        hasSlots = true;
        if (slot.item.empty() || slot.item == name) {
            slot.item = name;
            slot.advising = 1;
            slot.deferUpd = deferUpd;
            slot.ackReq = ackReq;
            holdsName = true;
        }
    }
    if (hasSlots && !holdsName) {
        for (DdeSlot& slot : table) {
            if (!slot.server) {
                slot = DdeSlot{server, client, name, 1, deferUpd, ackReq};
                break;
            }
        }
    }
    if (!postAck(server, client, STATUS_ACK, atom)) {
        GlobalDeleteAtom(atom);
        GlobalFree(options);
        return;
    }
    if (calculationValid(shell))
        sendItemData(server, client, name, deferUpd, ackReq, 0);
    else
        sendNoCalculation(server, client, name, deferUpd, ackReq, 0);
    GlobalFree(options);
}

void onUnadvise(HWND server, HWND client, LPARAM lParam)
{
    const WORD format = lowWord(lParam);
    const ATOM atom = highWord(lParam);
    if (format != 0 && format != CF_TEXT) {
        refuseItem(server, client, atom, 0);
        return;
    }
    const std::string name = atomName(atom);
    if (atom) {
        const DdeItem kind = classifyDdeItem(name);
        if (kind != DdeItem::Schedule && kind != DdeItem::ScheduleWithoutAssumptions) {
            refuseItem(server, client, atom, 0);
            return;
        }
    }
    for (DdeSlot& slot : ddeServerState().conversationTable)
        if (slot.server == server && (!atom || slot.item == name))
            slot.advising = 0;
    if (!postAck(server, client, STATUS_ACK, atom) && atom)
        GlobalDeleteAtom(atom);
}

void onRequest(HWND server, HWND client, LPARAM lParam)
{
    ShellState& shell = shellState();
    const WORD format = lowWord(lParam);
    const ATOM atom = highWord(lParam);
    if (format != CF_TEXT) {
        refuseItem(server, client, atom, 0);
        return;
    }
    const std::string name = atomName(atom);
    switch (classifyDdeItem(name)) {
    case DdeItem::Schedule:
    case DdeItem::ScheduleWithoutAssumptions:
        GlobalDeleteAtom(atom);
        if (calculationValid(shell))
            sendItemData(server, client, name, 0, 0, 1);
        else
            sendNoCalculation(server, client, name, 0, 0, 1);
        return;
    case DdeItem::RowCount:
        sendRowCount(server, client, atom);
        return;
    default:
        refuseItem(server, client, atom, 0);
    }
}

void onExecute(HWND server, HWND client, LPARAM lParam)
{
    ShellState& shell = shellState();
    const HGLOBAL command = highWord(lParam);
    WORD status = 0;
    if (ddeCommandName(blockText(command)) == "CLIPBOARD") {
        shell.includeAssumptions = 1;
        putOnClipboard(server, clipboardText(shell));
        status = STATUS_ACK;
    }
    if (!postAck(server, client, status, command))
        GlobalFree(command);
}

// The program is closing: the client hears of it and has DDE_WAIT_MS to answer.
void closeConversation(HWND server)
{
    HWND client = clientOf(server);
    if (PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(server), 0)) {
        const DWORD start = GetCurrentTime();
        MSG msg;
        while (GetCurrentTime() - start < DDE_WAIT_MS) {
            if (PeekMessage(&msg, server, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE))
                break;
        }
    }
    clearSlotsOf(server);
    DestroyWindow(server);
}

// The waiting macro's answer: the schedule after DDE Transmit, a blank after a deactivation
// or a close request.
void answerTransmit(HWND wordServer)
{
    ShellState& shell = shellState();
    DdeServerState& dde = ddeServerState();
    std::string text = " ";
    if (shell.transmitArmed)
        text = clipboardText(shell);
    putOnClipboard(wordServer, text);
    dde.transmitAnswered = 1;
    if (!dde.transmitCommand) {
        dde.transmitEarlyAnswer = text;
        dde.transmitAnsweredEarly = 1;
        return;
    }
    if (!postAck(wordServer, clientOf(wordServer), STATUS_ACK, dde.transmitCommand))
        GlobalFree(dde.transmitCommand);
    dde.transmitCommand = 0;
}

void endTransmit(HWND wordServer, HWND client)
{
    ShellState& shell = shellState();
    DdeServerState& dde = ddeServerState();
    PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(wordServer), 0);
    if (dde.transmitAbandoned) {
        dde.transmitAbandoned = 0;
    } else if (dde.transmitAnswered) {
        if (shell.transmitArmed)
            ShowWindow(shell.mainWindow, SW_MINIMIZE);
        else
            PostMessage(shell.mainWindow, WM_CLOSE, 0, 0);
    }
    // A macro that gave up before any answer leaves the program as it is.
    shell.transmitArmed = 0;
    grayTransmit(shell);
    DestroyWindow(wordServer);
}

} // namespace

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
    const bool serviceMatches = application == 0 || application == service;
    const bool topicMatches = topic == 0 || topic == transmit || topic == data;
    if (!serviceMatches || !topicMatches) {
        dropAtoms();
        return;
    }
    HWND server = nullptr;
    if (application == service && topic == transmit) {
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

LRESULT NSSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND client = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_DDE_ADVISE:
        onAdvise(hwnd, client, lParam);
        return 0;
    case WM_DDE_UNADVISE:
        onUnadvise(hwnd, client, lParam);
        return 0;
    case WM_DDE_REQUEST:
        onRequest(hwnd, client, lParam);
        return 0;
    case WM_DDE_POKE:
        refuseItem(hwnd, client, highWord(lParam), lowWord(lParam));
        return 0;
    case WM_DDE_EXECUTE:
        onExecute(hwnd, client, lParam);
        return 0;
    case WM_DDE_TERMINATE:
        PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd), 0);
        clearSlotsOf(hwnd);
        DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE:
        closeConversation(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT NSWORDSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    DdeServerState& dde = ddeServerState();
    HWND client = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_CREATE:
        shell.wordServerWindow = hwnd;
        shell.transmitArmed = 1;
        dde.transmitAbandoned = 0;
        dde.transmitAnswered = 0;
        dde.transmitCommand = 0;
        dde.transmitAnsweredEarly = 0;
        dde.transmitEarlyAnswer.clear();
        return 0;
    case WM_DDE_EXECUTE: {
        const HGLOBAL command = highWord(lParam);
        const bool clipboard = ddeCommandName(blockText(command)) == "CLIPBOARD";
        if (clipboard && !dde.transmitCommand && !dde.transmitAnswered) {
            dde.transmitCommand = command;
            return 0;
        }
        WORD status = 0;
        if (clipboard && dde.transmitAnsweredEarly) {
            putOnClipboard(hwnd, dde.transmitEarlyAnswer);
            dde.transmitAnsweredEarly = 0;
            dde.transmitEarlyAnswer.clear();
            status = STATUS_ACK;
        }
        if (!postAck(hwnd, client, status, command))
            GlobalFree(command);
        return 0;
    }
    case WM_DDE_ADVISE:
    case WM_DDE_POKE:
        refuseItem(hwnd, client, highWord(lParam), lowWord(lParam));
        return 0;
    case WM_DDE_UNADVISE:
    case WM_DDE_REQUEST:
        refuseItem(hwnd, client, highWord(lParam), 0);
        return 0;
    case WM_USER:
        answerTransmit(hwnd);
        return 0;
    case WM_DDE_TERMINATE:
        endTransmit(hwnd, client);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (shell.wordServerWindow == hwnd)
            shell.wordServerWindow = nullptr;
        if (dde.transmitCommand)
            GlobalFree(dde.transmitCommand);
        dde.transmitCommand = 0;
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void pushAdviseUpdates(ShellState& shell)
{
    const bool valid = calculationValid(shell);
    auto& table = ddeServerState().conversationTable;
    for (size_t i = 0; i < table.size(); ++i) {
        // A wait for an acknowledgement may let the table change; each slot is read once.
        const DdeSlot slot = table[i];
        if (!slot.server || !slot.advising)
            continue;
        if (valid)
            sendItemData(slot.server, slot.client, slot.item, slot.deferUpd, slot.ackReq, 0);
        else
            sendNoCalculation(slot.server, slot.client, slot.item, slot.deferUpd, slot.ackReq, 0);
    }
}

BOOL sendItemData(HWND server, HWND client, const std::string& item, int deferUpd, int ackReq,
                  int response)
{
    ShellState& shell = shellState();
    const ATOM atom = GlobalAddAtom(item.c_str());
    HGLOBAL block = 0;
    if (!deferUpd) {
        shell.includeAssumptions =
            classifyDdeItem(item) == DdeItem::ScheduleWithoutAssumptions ? 0 : 1;
        std::string text;
        buildScheduleText(shell.calc, shell.includeAssumptions != 0, true, text);
        block = dataBlock(dataFlags(ackReq, response), text);
    }
    return postData(server, client, atom, block, ackReq);
}

BOOL sendNoCalculation(HWND server, HWND client, const std::string& item, int deferUpd,
                       int ackReq, int response)
{
    const ATOM atom = GlobalAddAtom(item.c_str());
    HGLOBAL block = deferUpd ? 0 : dataBlock(dataFlags(ackReq, response), DDE_NO_CALCULATION);
    return postData(server, client, atom, block, ackReq);
}

BOOL sendRowCount(HWND server, HWND client, ATOM item)
{
    ShellState& shell = shellState();
    const std::string text =
        ddeRowCountText(calculationValid(shell), shell.calc.state.count);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 25);
    if (auto* bytes = static_cast<BYTE*>(GlobalLock(block))) {
        const WORD flags = FLAG_RESPONSE | FLAG_RELEASE;
        bytes[0] = static_cast<BYTE>(flags & 0xFF);
        bytes[1] = static_cast<BYTE>(flags >> 8);
        bytes[2] = CF_TEXT;
        std::memcpy(bytes + 4, text.data(), std::min<size_t>(text.size(), 20));
    }
    if (!PostMessage(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(server),
                     MAKELPARAM(block, item))) {
        GlobalFree(block);
        GlobalDeleteAtom(item);
        return FALSE;
    }
    return TRUE;
}

void ddeTransmitChosen(ShellState& shell)
{
    shell.includeAssumptions = 1;
    grayTransmit(shell);
    if (shell.wordServerWindow)
        PostMessage(shell.wordServerWindow, WM_USER, 0, 0);
}

void ddeProgramDeactivated(ShellState& shell)
{
    if (!shell.transmitArmed)
        return;
    ddeServerState().transmitAbandoned = 1;
    shell.transmitArmed = 0;
    grayTransmit(shell);
    if (shell.wordServerWindow)
        PostMessage(shell.wordServerWindow, WM_USER, 1, 0);
}
