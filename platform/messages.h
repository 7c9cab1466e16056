// Message numbers, notification codes, styles and key codes the procedures are written in.
// The numbers named by the system's own procedures (WM_USER 0x0400, the private messages from
// 0x8401, the style words of the dialog templates) keep their values; the rest are simply the
// layer's own numbering of the same ideas.
#pragma once

#include "platform/types.h"

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;      // wParam FALSE stops drawing of the window, TRUE resumes
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
// WM_CTLCOLOR: wParam the HDC the control will be drawn with; lParam low word the control's
// id, high word the CTLCOLOR_* kind. A procedure that colours the control sets the DC's text
// and background colours and returns a brush (cast to LRESULT); 0 keeps the defaults.
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_DEVMODECHANGE = 0x001B;
constexpr UINT WM_ACTIVATEAPP = 0x001C;    // wParam TRUE activated, FALSE deactivated
constexpr UINT WM_MOUSEACTIVATE = 0x0021;  // lParam low word: hit-test code (HTCLIENT ...)
constexpr UINT WM_NEXTDLGCTL = 0x0028;     // lParam 1: wParam is the control to focus
constexpr UINT WM_DRAWITEM = 0x002B;       // lParam: DRAWITEMSTRUCT*
constexpr UINT WM_SETFONT = 0x0030;        // wParam HFONT, lParam redraw
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;        // wParam VK_*, lParam repeat count in the low word
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;     // key pressed with Alt held
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;     // wParam the control to focus, lParam the creation value
constexpr UINT WM_COMMAND = 0x0111;        // wParam id, HIWORD(lParam) notification code
constexpr UINT WM_TIMER = 0x0113;          // wParam timer id, lParam the TimerProc or 0
constexpr UINT WM_INITMENU = 0x0116;       // wParam HMENU
constexpr UINT WM_ENTERIDLE = 0x0121;      // wParam MSGF_MENU or MSGF_DIALOGBOX
constexpr UINT WM_MOUSEMOVE = 0x0200;      // lParam x, y in client coordinates
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_DDE_INITIATE = 0x03E0;
constexpr UINT WM_DDE_TERMINATE = 0x03E1;
constexpr UINT WM_DDE_ADVISE = 0x03E2;
constexpr UINT WM_DDE_UNADVISE = 0x03E3;
constexpr UINT WM_DDE_ACK = 0x03E4;
constexpr UINT WM_DDE_DATA = 0x03E5;
constexpr UINT WM_DDE_REQUEST = 0x03E6;
constexpr UINT WM_DDE_POKE = 0x03E7;
constexpr UINT WM_DDE_EXECUTE = 0x03E8;
constexpr UINT WM_USER = 0x0400;

// Mouse messages carry x in the low and y in the high word of lParam (signed 16-bit).
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l))); }

// Notification codes (high word of WM_COMMAND's lParam).
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;

// Control messages (sent to the control).
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;  // wParam 0 unchecked, 1 checked
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;  // wParam BS_PUSHBUTTON or BS_DEFPUSHBUTTON, lParam redraw
constexpr UINT EM_GETSEL = WM_USER + 0;    // result: start in the low, end in the high word
constexpr UINT EM_SETSEL = WM_USER + 1;    // lParam: start in the low word, end in the high word (0xFFFF = to the end)
constexpr UINT EM_REPLACESEL = WM_USER + 18; // lParam: const char*
constexpr UINT EM_LIMITTEXT = WM_USER + 21; // wParam: maximum characters, 0 = no limit
constexpr UINT LB_ADDSTRING = WM_USER + 1;  // lParam const char* (or item data for owner-drawn lists without strings)
constexpr UINT LB_INSERTSTRING = WM_USER + 2; // wParam index (-1 = append)
constexpr UINT LB_DELETESTRING = WM_USER + 3;
constexpr UINT LB_RESETCONTENT = WM_USER + 5;
constexpr UINT LB_SETSEL = WM_USER + 6;     // wParam TRUE/FALSE, lParam index (-1 = all)
constexpr UINT LB_SETCURSEL = WM_USER + 7;
constexpr UINT LB_GETSEL = WM_USER + 8;
constexpr UINT LB_GETCURSEL = WM_USER + 9;  // the caret row, LB_ERR when there is none
constexpr UINT LB_GETTEXT = WM_USER + 10;   // wParam index, lParam char* buffer
constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
constexpr UINT LB_GETCOUNT = WM_USER + 12;
constexpr UINT LB_GETTOPINDEX = WM_USER + 15;
constexpr UINT LB_GETSELCOUNT = WM_USER + 17;
constexpr UINT LB_GETSELITEMS = WM_USER + 18; // wParam capacity, lParam int* indexes
constexpr UINT LB_SETTOPINDEX = WM_USER + 24;
constexpr UINT LB_GETITEMRECT = WM_USER + 25; // wParam index, lParam RECT*
constexpr UINT LB_GETITEMDATA = WM_USER + 26;
constexpr UINT LB_SETITEMDATA = WM_USER + 27;
constexpr UINT LB_SETITEMHEIGHT = WM_USER + 33; // lParam: the row height in pixels (1 to 255)
constexpr UINT LB_GETITEMHEIGHT = WM_USER + 34;
constexpr UINT CB_ADDSTRING = WM_USER + 3;
constexpr UINT CB_GETCOUNT = WM_USER + 6;
constexpr UINT CB_GETCURSEL = WM_USER + 7;
constexpr UINT CB_GETLBTEXT = WM_USER + 8;  // wParam index, lParam char* buffer
constexpr UINT CB_INSERTSTRING = WM_USER + 10;
constexpr UINT CB_RESETCONTENT = WM_USER + 11;
constexpr UINT CB_SELECTSTRING = WM_USER + 13; // wParam start (-1 = from the top), lParam const char* prefix
constexpr UINT CB_SETCURSEL = WM_USER + 14;
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;   // a top-level dialog centred over its owner, or the screen

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// Control styles (low word of a control's style).
constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;          // the text names an icon resource
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100; // keep the height asked for, a part row included
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

// Dialog codes answered to WM_GETDLGCODE.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_STATIC = 0x0100;

// Owner-drawn items (WM_DRAWITEM).
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// WM_CTLCOLOR kinds.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_STATIC = 6;

// Hit-test codes and WM_MOUSEACTIVATE answers.
constexpr UINT HTNOWHERE = 0;
constexpr UINT HTCLIENT = 1;
constexpr UINT HTCAPTION = 2;
constexpr LRESULT MA_ACTIVATE = 1;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_RESTORE = 9;

// Help commands (WinHelp).
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;

// Menu flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// Queue, hooks, clipboard.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr int WH_MSGFILTER = -1;
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MESSAGEBOX = 1;
constexpr int MSGF_MENU = 2;
constexpr UINT CF_TEXT = 1;

// Extra-bytes offsets of GetWindowLong / GetWindowWord besides the class's own bytes.
constexpr int GWL_STYLE = -16;
constexpr int GWW_ID = -12;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;    // Alt
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;      // VK_F2 ... VK_F12 follow
constexpr int VK_F12 = 0x7B;
// Letters and digits are their upper-case ASCII codes ('A', '0').
