// Message boxes: a small modal dialog of the layer with the text, an icon for MB_ICONHAND /
// MB_ICONQUESTION / MB_ICONEXCLAMATION / MB_ICONINFORMATION, and the buttons of MB_OK,
// MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL or MB_RETRYCANCEL (MB_DEFBUTTON2 makes the second the
// default). It runs the same modal loop as DialogBox; the WH_MSGFILTER hook sees its keys with
// MSGF_DIALOGBOX, so F1 on it reaches the help filter. Escape answers IDCANCEL when there is a
// Cancel button (IDNO for MB_YESNO is not offered: Escape does nothing there), Enter the
// focused button. Every box is recorded for tests.
#pragma once

#include "platform/types.h"
#include "platform/msgboxstyles.h"

#include <functional>
#include <string>
#include <vector>

int MessageBox(HWND owner, const char* text, const char* caption, UINT style);
BOOL MessageBeep(UINT type);

struct MessageBoxRecord {
    HWND owner = nullptr;
    HWND box = nullptr;      // the box while it is up (an answerer may drive it)
    std::string text;
    std::string caption;
    UINT style = 0;
    int answer = 0;          // filled when the box has ended
};

// Tests answer boxes without showing them: the answerer gets each box as it opens and returns
// the answer (IDOK, IDYES ...), or 0 to leave the box up and drive it with real input. Without
// an answerer boxes run normally. Every box, answered or not, is appended to the log.
using MessageBoxAnswerer = std::function<int(const MessageBoxRecord&)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);
const std::vector<MessageBoxRecord>& messageBoxLog();
void clearMessageBoxLog();
