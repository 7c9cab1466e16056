// The program as a DDE server for the service "NSUMWISE".
//
// Each topic has its file pair: exchange/ui/ddedatatopic.h for "DDEDATA", and
// exchange/ui/ddetransmittopic.h for "TRANSMIT"; this one holds what both share: the server's
// state, its window classes and the answer to an initiate.
//
// Without a valid calculation every data message carries "Norvale Sumwise does not have a
// valid calculation." and the row count is 1. A data message holds at most 700 schedule rows
// and then the limit line; the clipboard takes the whole schedule. An acknowledgement a data
// message asks for must come within 3000 ms, else the message counts as refused. Nothing
// waits for it: the window goes on painting and taking input, the acknowledgements of several
// conversations are awaited side by side, and a client that hangs up ends its wait at once.
// At the program's exit every conversation is told at once and the program waits at most
// 3000 ms in all for their TERMINATEs.
//
// Blocks that arrive with a message are this program's own copies: the server frees an advise's
// options and a refused poke's data once it has answered, and the link frees a command's copy
// with its acknowledgement.
#pragma once

#include "exchange/ui/ddedatatopic.h"
#include "exchange/ui/ddetransmittopic.h"
#include "platform/datalink/ddeshare.h"
#include "platform/types.h"

#include <array>
#include <string>
#include <vector>

struct ShellState;

constexpr int DDE_SLOT_COUNT = 20;
constexpr DWORD DDE_WAIT_MS = 3000;

struct DdeSlot {
    HWND server = nullptr;      // 0: the slot is free
    HWND client = nullptr;
    std::string item;           // as the client spelled it; empty until the first advise
    int advising = 0;           // send the data again after every computation
    int deferUpd = 0;           // send notifications without data
    int ackReq = 0;             // the client acknowledges each data message
};

// A data message whose acknowledgement has not come yet: its block is freed when the answer is
// a refusal, when none comes by the deadline, or when the client hangs up meanwhile.
struct DdePendingAck {
    HWND server = nullptr;
    HGLOBAL block = 0;
    DWORD deadline = 0;
};

// The server's state for the whole run; the shell state keeps wordServerWindow, transmitArmed,
// includeAssumptions and ddeLinkActive.
struct DdeServerState {
    std::array<DdeSlot, DDE_SLOT_COUNT> conversationTable;
    std::vector<DdePendingAck> pendingAcks;             // oldest first
    // The conversations the program ended at its exit, waiting for the client's TERMINATE.
    std::vector<HWND> closingConversations;
    int transmitAbandoned = 0;    // the waiting macro was answered because the program lost activation
    int transmitAnswered = 0;     // the waiting macro's command has been answered
    HGLOBAL transmitCommand = 0;  // the macro's command, held until it is answered
    // The answer given before the macro's command arrived (the user was quicker than the
    // macro): the command is acknowledged with it as soon as it comes.
    std::string transmitEarlyAnswer;
    int transmitAnsweredEarly = 0;
};

DdeServerState& ddeServerState();
void installDdeServerState(DdeServerState* state);

// Registers "NSSE_ServerClass" and "NSSE_WordServerClass"; FALSE when either fails (the
// program then answers no conversation).
BOOL registerDdeServerClasses(HINSTANCE instance);

// The main window's part of WM_DDE_INITIATE: only the most recently active running copy
// answers, through acceptInitiate.
void answerDdeInitiate(ShellState& shell, HWND mainWindow, WPARAM wParam, LPARAM lParam);
void acceptInitiate(HINSTANCE instance, HWND mainWindow, HWND client, ATOM application,
                    ATOM topic);

// What the two topics' servers share.
namespace ddeserver_internal {

constexpr WORD STATUS_ACK = 0x8000;

bool calculationValid(ShellState& shell);
// Both server classes keep their client's window in the window extra.
HWND clientOf(HWND server);
inline WORD lowWord(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
inline WORD highWord(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }
BOOL postAck(HWND server, HWND client, WORD status, WORD high);
// A negative acknowledgement about an item; what came with the message is freed (the item's
// atom too when the answer cannot be posted).
void refuseItem(HWND server, HWND client, ATOM item, HGLOBAL passed);
std::string blockText(HGLOBAL block, size_t offset = 0);
void putOnClipboard(HWND owner, const std::string& text);
// The text an execute "CLIPBOARD" leaves: the whole schedule, a blank when it could not be
// made, the no-calculation text without a valid calculation.
std::string clipboardText(ShellState& shell);

} // namespace ddeserver_internal
