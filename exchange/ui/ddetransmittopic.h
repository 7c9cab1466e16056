// The "TRANSMIT" topic of the program's DDE server (exchange/ui/ddeserver.h).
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
#pragma once

#include "platform/types.h"

struct ShellState;

LRESULT NSWORDSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The main window's side of a waiting macro: DDE Transmit chosen, and the program losing
// the activation.
void ddeTransmitChosen(ShellState& shell);
void ddeProgramDeactivated(ShellState& shell);
