#include "exchange/ui/ddedatatopic.h"

#include "exchange/ddetext.h"
#include "exchange/ui/ddeserver.h"
#include "platform/ddetransport.h"
#include "platform/platform.h"
#include "ui/shellstate.h"

#include <algorithm>
#include <cstring>

using namespace ddeserver_internal;

namespace {

constexpr WORD FLAG_ACKREQ = 0x8000;
constexpr WORD FLAG_RELEASE = 0x2000;
constexpr WORD FLAG_RESPONSE = 0x1000;
constexpr WORD FLAG_DEFERUPD = 0x4000;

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

} // namespace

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

