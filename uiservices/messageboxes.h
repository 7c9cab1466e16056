// The message boxes every part of the program shows, and the help requests of the shell.
//
// A box takes its text from the string table by id (a second id's text may follow), has the
// caption "Norvale Sumwise" (string 350), closes the COMPUTING dialog first when one is up,
// is owned by the window that holds the focus (its parent when it has one), and gives the
// focus back afterwards unless a rejected date entry waits for correction.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

struct ShellState;

int showMessage(ShellState& shell, int stringId, UINT style);
int askMessage(ShellState& shell, int stringId, int secondId, UINT style);
// Without a help context: an information box. With one: the text asks "Access Help for more
// information?" (string 396) with Yes and No; Yes opens that help topic. Returns the answer.
int showMessageWithHelp(ShellState& shell, int stringId, int secondId, uint32_t helpContext);
// A box with a text of the caller's (used where a file name follows a message), same rules.
int showMessageText(ShellState& shell, const std::string& text, UINT style);

// Help is refused below 50,000 bytes of free memory: message 948 and true.
bool helpMemoryLow(ShellState& shell);
// WinHelp with the program's help file, owned by the main window.
BOOL requestHelp(ShellState& shell, UINT command, DWORD data);
