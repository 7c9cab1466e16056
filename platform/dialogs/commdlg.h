// The common file dialogs: GetOpenFileName and GetSaveFileName with an OPENFILENAME record, and
// CommDlgExtendedError, shown as Qt's own (non-native) file dialog.
//
// The record is read as the program fills it: lpstrFilter is a list of pairs of a description
// and a pattern, each ending in a zero byte, the list ending in an empty description (two zero
// bytes); "Norvale Sumwise (*.NSB)\0*.nsb\0All Files  (*.*)\0*.*\0\0" offers two filters.
// nFilterIndex 1 picks the first pair, 2 the second; 0 (no custom filter here) also picks the
// first. lpstrInitialDir is the folder the dialog starts in (the current directory when it is
// empty). Patterns match names in any letter case, so "*.nsb" lists LOAN.NSB as well.
//
// The chosen file's full path goes into lpstrFile (nMaxFile bytes, the zero byte included), its
// name without the folder into lpstrFileTitle; nFileOffset is where that name starts in
// lpstrFile and nFileExtension where its extension starts (0 when it has none). A path that does
// not fit the buffer ends the dialog with FALSE and FNERR_BUFFERTOOSMALL.
//
// Flags: OFN_FILEMUSTEXIST accepts only an existing file; OFN_PATHMUSTEXIST only a file in an
// existing folder; OFN_OVERWRITEPROMPT asks before an existing file is chosen for saving (a
// message box of the layer: "<path> already exists.\nDo you want to replace it?", Yes and No);
// OFN_HIDEREADONLY changes nothing here (there is no read-only check box). lpstrDefExt is added
// to a typed name that has no extension, in lower case, since the names on this system are
// case-sensitive and the program's patterns are written in lower case: "loan" becomes
// "loan.nsb" for "NSB".
//
// The dialog runs under the layer's modal rules: the owner's top-level window is disabled while
// it is up and made active again afterwards, the queue keeps running (timers, posted messages),
// and F1 in the dialog goes to the WH_MSGFILTER hook as a WM_KEYDOWN of VK_F1 with
// MSGF_DIALOGBOX, addressed to the owner, so the program's help filter answers it.
//
// Both functions return TRUE when a file was chosen. FALSE when the user cancelled
// (CommDlgExtendedError then gives 0) or the dialog failed (it gives the reason).
#pragma once

#include "platform/types.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    const char* lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    UINT nFileOffset = 0;
    UINT nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
};

constexpr DWORD OFN_READONLY = 0x0001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// CommDlgExtendedError's answers.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
// The reason the last common dialog (file or printer) returned FALSE; 0 after a choice or a cancel.
DWORD CommDlgExtendedError();

// The printer dialogs share the file dialogs' last error: one CommDlgExtendedError answers for all.
void setCommonDialogError(DWORD error);

// What a test sees of a file dialog: the record as the layer understood it, and the dialog
// while it is up, to be driven with real input (type a name, press Enter or Escape).
struct FileDialogRecord {
    HWND owner = nullptr;
    bool save = false;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    int filterIndex = 0;         // 0-based, as shown
    std::string initialDir;
    DWORD flags = 0;
    std::string defaultExtension;
    QFileDialog* dialog = nullptr;
    std::string chosen;          // filled when the dialog has ended with a choice
};

// Tests drive each file dialog through an answerer, called once the dialog is shown; it acts on
// record.dialog (or leaves it up for later input). Without an answerer dialogs run normally.
using FileDialogAnswerer = std::function<void(FileDialogRecord&)>;
void setFileDialogAnswerer(FileDialogAnswerer answerer);
const std::vector<FileDialogRecord>& fileDialogLog();
void clearFileDialogLog();
// The next file dialog fails with this reason without being shown (once; nullopt: none).
void setFileDialogFailureForTesting(std::optional<DWORD> reason);
