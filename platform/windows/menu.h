// Menus built from menu templates (dialogtemplate.h), shown as the window's Qt menu bar.
// Choosing an item posts WM_COMMAND (wParam the id, lParam 0) to the owner window; opening
// the bar or a popup first sends WM_INITMENU, so the owner can enable and gray items. F1 on a
// highlighted item sends WM_ENTERIDLE (MSGF_MENU) with GetKeyState(VK_F1) down; a WM_KEYDOWN
// VK_RETURN the owner posts to itself in answer carries out the highlighted item.
// A grayed item (MF_GRAYED, always with MF_DISABLED) cannot be chosen.
#pragma once

#include "platform/types.h"

HMENU LoadMenu(HINSTANCE instance, const char* name);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);   // -1 for a popup
// flags: MF_BYCOMMAND (searching popups too) or MF_BYPOSITION, with MF_ENABLED / MF_GRAYED |
// MF_DISABLED. Returns the previous state, or -1 when there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP bits of an item, or -1 when there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL DrawMenuBar(HWND hwnd);
// Gives an item a new text (MF_STRING), found by command or by position; its id, state and
// popup stay (newId must be the item's own id). FALSE when there is no such item.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, const char* text);
