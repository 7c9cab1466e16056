// Files dropped on a window from the desktop's file manager. A window that accepts files
// (DragAcceptFiles) gets WM_DROPFILES posted when the user drops them on it or on any of its
// controls; wParam is the HDROP, read with DragQueryFile and given back with DragFinish. While
// the window is disabled (a dialog of its own runs) nothing can be dropped on it.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

constexpr UINT WM_DROPFILES = 0x0233;

struct DropFiles;
using HDROP = DropFiles*;

// accept FALSE refuses every drop again. With an extension ("nsb", without the point), only a
// drag of exactly one local file whose name ends in it (in any letter case) is taken; anything
// else (several files, other files, text) is refused as it comes over the window, so the
// desktop shows that it cannot be dropped there.
void DragAcceptFiles(HWND hwnd, BOOL accept, const std::string& extension = {});

// index 0xFFFFFFFF: the number of files. Otherwise copies the index-th path (cut to size - 1
// characters and terminated) and returns its length; 0 for an index past the last.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// The index-th path whole; empty past the last.
std::string dragQueryFile(HDROP drop, UINT index);
void DragFinish(HDROP drop);

// The drop a test makes: what WM_DROPFILES would carry for these paths.
HDROP makeDropForTesting(const std::vector<std::string>& paths);
