// The data link: DDE messages between running programs over the link's local sockets (see
// platform/datalink/wire/ddesocket.h for the folder and its trust rules, platform/datalink/wire/ddeframe.h and
// docs/DDEWIRE.md for the frames).
//
// Once ddeStartListening() has run, a program on the other end of a connection appears as
// windows of its own: an INITIATE arriving is sent (SendMessage) to each of this program's
// top-level windows with such a remote window as wParam and the application and topic atoms in
// lParam, and every other message arrives in the queue with the remote sender as wParam, as
// the messages of a local conversation would. PostMessage and SendMessage to a remote window
// write the message to its connection at once (a wait loop that looks only at its own
// window's messages still sends); SendMessage returns 0 without waiting for the other side.
//
// What travels: atoms as their names (the receiving side adds its own atom, and the sender's
// reference goes with the message, except for INITIATE whose atoms stay with the sender); data
// blocks as their bytes (the receiver gets a block of its own; a DATA block sent with
// fRelease is freed on this side once it is written, as the receiver now owns it); the answer
// to an EXECUTE names the command by the sender's number, carries the text on this program's
// clipboard, and frees this side's copy of the command.
//
// A connection is closed, never trusted further, when a frame is refused (see the frame
// reader), when its peer holds more than 16 MB of blocks, does not read what it is sent
// (8 MB waiting), opens more than 64 conversations or sends to a window it was never given.
// At most 32 connections are open at a time, so one that holds a place without using it is
// closed too: no complete frame for 10 seconds while it is in no conversation (it never
// initiated one, or nobody answered) or while a frame of it stands unfinished. A conversation
// that is merely quiet between frames stays, and so does a slow peer that completes a frame
// within every 10 seconds.
// Each of this program's windows that was talking to the closed end then gets
// WM_DDE_TERMINATE from it, so no conversation is left waiting. A connection's frames are
// taken a few at a time, so a flood leaves the program's windows responsive.
#pragma once

#include "platform/datalink/ddeshare.h"
#include "platform/types.h"

#include <string>

// Listens in the link folder; FALSE (with the reason) when the link cannot be had. Stale
// sockets of programs that died are removed first.
BOOL ddeStartListening(std::string* reason = nullptr);
void ddeStopListening();
std::string ddeListeningPath();   // empty while not listening

// The answer to "which running copy answers an INITIATE": TRUE when no other running program
// in the link folder was activated after this one. The program's activation is noted on its
// own whenever one of its windows gets the focus; ddeNoteActivated notes it now.
BOOL ddeIsMostRecentlyActive();
void ddeNoteActivated();

// For tests: open connections, and remote windows alive; the silence limit above in
// milliseconds (0: the usual 10 seconds).
int ddeConnectionCount();
void ddeSetSilenceLimit(int ms);
