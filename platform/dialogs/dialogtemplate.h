// Dialog templates and menu templates are data. A dialog template gives the dialog's placement
// and size in dialog units, its style, caption and font, and one record per control: id, class,
// text, style and placement in dialog units. Dialog units become pixels from the dialog font's
// average character width (x: 4 units a character) and height (y: 8 units a line); the fonts
// "Helv" and "System" map to fixed installed fonts, so a template lays out the same everywhere.
//
// The program registers its templates once at start (registerDialogTemplate,
// registerMenuTemplate); DialogBox, CreateDialog and LoadMenu find them by name, without
// regard to case.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct DialogItemTemplate {
    int id = 0;
    std::string className;   // "Button", "Edit", "Static", "ListBox", "ComboBox" or a registered class
    std::string text;        // "&Clear"; for an SS_ICON static, the icon resource's name
    DWORD style = 0;         // WS_* | BS_* / ES_* / SS_* / LBS_* / CBS_*; WS_CHILD is implied
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    std::string name;        // "SUMWISE"
    DWORD style = 0;         // WS_CHILD for a view inside its parent, WS_POPUP | WS_CAPTION for a dialog box
    int x = 0;               // relative to the owner's (or parent's) client area
    int y = 0;
    int cx = 0;              // client size
    int cy = 0;
    std::string caption;
    std::string fontName;    // "Helv", "System"
    int fontSize = 8;        // points
    std::vector<DialogItemTemplate> items;
};

// A menu bar and its popups. An item with items is a popup; an empty text is a separator.
struct MenuItemTemplate {
    std::string text;        // "&Save"
    UINT id = 0;             // the command id of WM_COMMAND
    UINT flags = 0;          // MF_GRAYED, MF_CHECKED
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    std::string name;        // "SEHALVARD_NS"
    std::vector<MenuItemTemplate> items;
};

void registerDialogTemplate(const DialogTemplate& dialog);
void registerMenuTemplate(const MenuTemplate& menu);
const DialogTemplate* findDialogTemplate(const char* name);
const MenuTemplate* findMenuTemplate(const char* name);
