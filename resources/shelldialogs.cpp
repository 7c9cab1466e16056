#include "resources/shelldialogs.h"

#include "platform/messages.h"

namespace {

constexpr DWORD MODAL = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

DialogTemplate makeComputing()
{
    DialogTemplate d;
    d.name = "COMPDLG";
    d.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;  // no caption, modeless
    d.x = 56;
    d.y = 34;
    d.cx = 125;
    d.cy = 104;
    d.fontName = "Helv";
    d.fontSize = 8;
    d.items = {
        {COMP_CANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 37, 82, 50, 14},
        {COMP_TEXT, "Static", "COMPUTING", SS_CENTER, 0, 8, 125, 14},
        {COMP_BALL, "Static", "BALL1", SS_ICON, 51, 34, 16, 16},
    };
    return d;
}

DialogTemplate makeAbout()
{
    DialogTemplate d;
    d.name = "ABOUT";
    d.style = MODAL;
    d.x = 42;
    d.y = 16;
    d.cx = 178;
    d.cy = 147;
    d.caption = "Norvale Sumwise      ";
    d.fontName = "Helv";
    d.fontSize = 8;
    d.items = {
        {ABOUT_ICON, "Static", "NS", SS_ICON, 10, 9, 16, 16},
        {ABOUT_PRODUCT, "Static", "Norvale Sumwise", SS_CENTER, 34, 6, 136, 14},
        {ABOUT_EDITION, "Static", "Special Edition", SS_CENTER, 34, 21, 136, 10},
        {ABOUT_PROFESSIONAL, "Static",
         "To obtain the professional version of this product, ask for Norvale Sumwise "
         "Professional.",
         SS_CENTER, 8, 38, 162, 18},
        {ABOUT_NOTICE_1, "Static",
         "Copyright (c) the Norvale Sumwise authors. Norvale Sumwise is a trademark of its "
         "makers.",
         SS_CENTER, 8, 62, 162, 18},
        {ABOUT_NOTICE_2, "Static",
         "Provided as is, without warranty of any kind. Check the results before you rely "
         "on them.",
         SS_CENTER, 8, 86, 162, 26},
        {ABOUT_OK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 34, 124, 50, 14},
        {ABOUT_CREDITS, "Button", "Credits", BS_PUSHBUTTON | WS_TABSTOP, 94, 124, 50, 14},
    };
    return d;
}

DialogTemplate makeCredits()
{
    DialogTemplate d;
    d.name = "CREDITS";
    d.style = MODAL;
    d.x = 91;
    d.y = 35;
    d.cx = 173;
    d.cy = 92;
    d.caption = "Thanks to...";
    d.fontName = "Helv";
    d.fontSize = 8;
    static const char* const names[12] = {
        "Halvard Nordvik", "Ingrid Solberg", "Tomas Ekdahl",  "Maren Lund",
        "Per Aasen",       "Sigrid Holm",    "Anders Vik",    "Liv Brekke",
        "Jonas Rud",       "Kari Haugen",    "Erik Moe",      "Astrid Dahl",
    };
    constexpr int rows[6] = {7, 19, 31, 43, 55, 67};
    for (int i = 0; i < 12; ++i) {
        const bool second = i >= 6;
        d.items.push_back({200 + i, "Static", names[i], SS_LEFT, second ? 114 : 5, rows[i % 6],
                           second ? 56 : 64, 10});
    }
    d.items.push_back({CREDITS_BALL, "Static", "BALL1", SS_ICON, 80, 28, 16, 16});
    d.items.push_back({CREDITS_OK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 62, 78, 50, 12});
    return d;
}

}  // namespace

const DialogTemplate& computingDialogTemplate()
{
    static const DialogTemplate dialog = makeComputing();
    return dialog;
}

const DialogTemplate& aboutDialogTemplate()
{
    static const DialogTemplate dialog = makeAbout();
    return dialog;
}

const DialogTemplate& creditsDialogTemplate()
{
    static const DialogTemplate dialog = makeCredits();
    return dialog;
}

void registerShellDialogTemplates()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDialogTemplate(computingDialogTemplate());
    registerDialogTemplate(aboutDialogTemplate());
    registerDialogTemplate(creditsDialogTemplate());
}
