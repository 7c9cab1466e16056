// The "DDEDATA" topic of the program's DDE server (exchange/ui/ddeserver.h).
//
// Topic "DDEDATA": a spreadsheet requests or advises on the schedule text (items beginning
// with S carry the title and assumptions block, N items do not), requests "ROWNUM" for the
// number of rows to reserve, and executes "[CLIPBOARD]" to have the schedule put on the
// clipboard. Each conversation has its own invisible server window (class "NSSE_ServerClass",
// a child of the main window); its advise loops live in the conversation table, 20 slots of
// one item each. With all slots taken a conversation still gets requests and executes
// answered, and an advise is acknowledged and answered once but not kept.
//
#pragma once

#include "platform/types.h"

#include <string>

struct ShellState;

LRESULT NSSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// At the program's exit, after every conversation was sent WM_CLOSE: lets the messages run
// until each client answered with its TERMINATE, DDE_WAIT_MS at most in all, with the main
// window disabled; the conversations still open then end without an answer.
void waitForClosingConversations(HWND mainWindow);

// Sends every advised item its data again (or the no-calculation text).
void pushAdviseUpdates(ShellState& shell);

// With ackReq the result says the message went out; its acknowledgement is awaited without
// waiting (DdeServerState::pendingAcks).
BOOL sendItemData(HWND server, HWND client, const std::string& item, int deferUpd, int ackReq,
                  int response);
BOOL sendNoCalculation(HWND server, HWND client, const std::string& item, int deferUpd,
                       int ackReq, int response);
BOOL sendRowCount(HWND server, HWND client, ATOM item);

