/*
 * Builds the template of the dialog for extra payments, keeps it in a function-local static and
 * registers it with the platform. The order of the entries carries meaning, since it sets both the
 * tab order and the control each label's mnemonic leads to.
 */
#include "resources/extrasdialogs.h"

#include "platform/messages.h"

namespace {

constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD FIELD = WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

DialogTemplate makeExtras()
{
    DialogTemplate d;
    d.name = "EXTRAS";
    // Includes WS_VISIBLE, so the dialog needs no separate call to show it.
    d.style = 0x90C800C0;  // pop-up, visible, caption and system menu, modal frame
    d.x = 30;
    d.y = 10;
    d.cx = 206;
    d.cy = 186;
    d.caption = "Extra Payments";  // "Extra Deposits" for savings
    d.fontName = "Helv";
    d.fontSize = 8;
    // Change and Remove start disabled, so the code running the dialog has to enable them. The
    // mnemonics R, F, O, M, T, A, C, E and H are all different; a new control needs another
    // letter. The edits, the list and the last buttons share a right edge at 198, for example 82 +
    // 116 and 148 + 50.
    d.items = {
        {EXTRAS_AMOUNT_LABEL, "Static", "&Recurring extra:", SS_LEFT, 8, 10, 70, 8},
        {EXTRAS_AMOUNT, "Edit", "", FIELD | WS_GROUP, 82, 8, 116, 12},
        {EXTRAS_FROM_LABEL, "Static", "Starting &from:", SS_LEFT, 8, 26, 70, 8},
        {EXTRAS_FROM, "Edit", "", FIELD, 82, 24, 116, 12},
        {EXTRAS_FROM_NOTE, "Static", "Empty: from the first one on.", SS_LEFT | SS_NOPREFIX, 82, 38, 116, 8},
        {EXTRAS_LIST_LABEL, "Static", "&One-time amounts:", SS_LEFT, 8, 52, 100, 8},
        {EXTRAS_LIST, "ListBox", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 62, 190, 58},
        {EXTRAS_LUMP_AMOUNT_LABEL, "Static", "A&mount:", SS_LEFT, 8, 128, 30, 8},
        {EXTRAS_LUMP_AMOUNT, "Edit", "", FIELD, 40, 126, 66, 12},
        {EXTRAS_LUMP_DATE_LABEL, "Static", "Da&te:", SS_LEFT, 112, 128, 22, 8},
        {EXTRAS_LUMP_DATE, "Edit", "", FIELD, 134, 126, 64, 12},
        {EXTRAS_ADD, "Button", "&Add", PUSH, 40, 144, 48, 14},
        {EXTRAS_CHANGE, "Button", "&Change", PUSH | WS_DISABLED, 94, 144, 48, 14},
        {EXTRAS_REMOVE, "Button", "R&emove", PUSH | WS_DISABLED, 148, 144, 50, 14},
        {EXTRAS_OK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 40, 166, 48, 14},
        {EXTRAS_CANCEL, "Button", "Cancel", PUSH, 94, 166, 48, 14},
        {EXTRAS_HELP, "Button", "&Help", PUSH, 148, 166, 50, 14},
    };
    return d;
}

}  // namespace

const DialogTemplate& extrasDialogTemplate()
{
    static const DialogTemplate d = makeExtras();
    return d;
}

void registerExtrasDialogTemplates()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDialogTemplate(extrasDialogTemplate());
}
