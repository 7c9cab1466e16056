// The program as a DDE server for the service "NSUMWISE".
//
// Topic "DDEDATA": a spreadsheet requests or advises on the schedule text (items beginning
// with S carry the title and assumptions block, N items do not), requests "ROWNUM" for the
// number of rows to reserve, and executes "[CLIPBOARD]" to have the schedule put on the
// clipboard. Each conversation has its own invisible server window (class "NSSE_ServerClass",
// a child of the main window); its advise loops live in the conversation table, 20 slots of
// one item each. With all slots taken a conversation still gets requests and executes
// answered, and an advise is acknowledged and answered once but not kept.
//
// Topic "TRANSMIT": a word processor's macro sends "[CLIPBOARD]" and waits. The program comes
// to the front and enables File › Export Schedule › DDE Transmit; the macro's command is
// answered when the user chooses it (the schedule on the clipboard), switches to another
// program or closes this one (a blank), and when the macro then ends the conversation the
// program minimizes (after a transmit) or closes (after a close request). A command that
// arrives after the user already answered is acknowledged at once with that answer, so the
// macro never waits for a choice already made. One macro waits at a time: a second one's
// initiate goes unanswered. A macro that ends the conversation before any answer leaves the
// program as it is.
//
// Without a valid calculation every data message carries "Norvale Sumwise does not have a
// valid calculation." and the row count is 1. A data message holds at most 700 schedule rows
// and then the limit line; the clipboard takes the whole schedule. An acknowledgement a data
// message asks for must come within 3000 ms, else the message counts as refused; meanwhile
// the server window looks only at its own acknowledgement and other messages wait.
//
// Blocks that arrive with a message are this program's own copies: the server frees an advise's
// options and a refused poke's data once it has answered, and the link frees a command's copy
// with its acknowledgement.
#pragma once

#include "platform/datalink/ddeshare.h"
#include "platform/types.h"

#include <array>
#include <string>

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

// The server's state for the whole run; the shell state keeps wordServerWindow, transmitArmed,
// includeAssumptions and ddeLinkActive.
struct DdeServerState {
    std::array<DdeSlot, DDE_SLOT_COUNT> conversationTable;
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

LRESULT NSSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NSWORDSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The main window's part of WM_DDE_INITIATE: only the most recently active running copy
// answers, through acceptInitiate.
void answerDdeInitiate(ShellState& shell, HWND mainWindow, WPARAM wParam, LPARAM lParam);
void acceptInitiate(HINSTANCE instance, HWND mainWindow, HWND client, ATOM application,
                    ATOM topic);

// Sends every advised item its data again (or the no-calculation text).
void pushAdviseUpdates(ShellState& shell);

BOOL sendItemData(HWND server, HWND client, const std::string& item, int deferUpd, int ackReq,
                  int response);
BOOL sendNoCalculation(HWND server, HWND client, const std::string& item, int deferUpd,
                       int ackReq, int response);
BOOL sendRowCount(HWND server, HWND client, ATOM item);

// The main window's side of a waiting macro: DDE Transmit chosen, and the program losing
// the activation.
void ddeTransmitChosen(ShellState& shell);
void ddeProgramDeactivated(ShellState& shell);
