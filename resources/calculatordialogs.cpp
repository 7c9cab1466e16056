/*
 * Builds the templates of the calculator panel and its two dialogs and hands them to the platform.
 * Three file-local functions each fill a DialogTemplate, three accessors keep one finished copy
 * apiece, and the registration function passes those copies on. The data also fixes the starting
 * state of the controls, the tab order and the grouping of the radio buttons, so moving an entry
 * can change how a dialog behaves.
 */
#include "resources/calculatordialogs.h"

#include "platform/messages.h"

namespace {

// BS_PUSHBUTTON is zero, so the tab stop is what this adds. A button that opens a new group adds
// WS_GROUP in its own entry.
constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;
// ES_AUTOHSCROLL lets a long entry scroll; without it typing would stop at the right edge of the
// box.
constexpr DWORD FIELD = WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD CENTRED = SS_CENTER;

DialogTemplate makeSumwise()
{
    DialogTemplate d;
    d.name = "SUMWISE";
    // The bits are WS_CHILD, WS_CLIPSIBLINGS and DS_SETFONT. WS_VISIBLE is not among them, so the
    // panel is created hidden.
    d.style = 0x44000040;  // a child view without caption; the main window shows it
    d.x = 7;
    d.y = 2;
    d.cx = 247;
    d.cy = 170;
    // Dialog units scale with the font, so another face or size here resizes the whole panel, not
    // just its text.
    d.fontName = "System";
    d.fontSize = 10;
    // Each solve button has the same y as its edit, such as 54 for the number of payments, so
    // moving a row means changing two entries. The widest reach is the day count text, which ends
    // at 165 + 82 = 247, exactly the panel's width.
    d.items = {
        {CALC_MODE_BUTTON, "Button", "Loans &and Annuities", PUSH | WS_GROUP, 5, 6, 154, 23},
        {CALC_START_DATE_LABEL, "Static", "Start &Date:", SS_LEFT, 5, 37, 62, 10},
        {CALC_START_DATE, "Edit", "", FIELD, 78, 35, 81, 13},
        {CALC_PERIODS_EDIT, "Edit", "", FIELD, 78, 54, 81, 13},
        {CALC_RATE_EDIT, "Edit", "", FIELD, 78, 73, 81, 13},
        {CALC_PRINCIPAL_EDIT, "Edit", "", FIELD, 78, 92, 81, 13},
        {CALC_PAYMENT_EDIT, "Edit", "", FIELD, 78, 111, 81, 13},
        {CALC_BALLOON_EDIT, "Edit", "", FIELD, 78, 129, 81, 13},
        {CALC_PERIODS_BUTTON, "Button", "&No. of Payments", PUSH, 5, 54, 62, 13},
        {CALC_RATE_BUTTON, "Button", "Interest &Rate", PUSH, 5, 73, 62, 13},
        {CALC_PRINCIPAL_BUTTON, "Button", "Pr&incipal", PUSH, 5, 92, 62, 13},
        {CALC_PAYMENT_BUTTON, "Button", "&Payment Amt.", PUSH, 5, 111, 62, 13},
        {CALC_BALLOON_BUTTON, "Button", "Ba&lloon", PUSH, 5, 129, 62, 13},
        {CALC_CLEAR, "Button", "&Clear", PUSH | WS_DISABLED, 5, 149, 62, 16},
        {CALC_SCHEDULE, "Button", "&Schedule", PUSH, 78, 149, 81, 16},
        {CALC_PAYMENT_HEADER, "Static", "Payment Options", CENTRED, 160, 29, 86, 10},
        {CALC_PAYMENT_FREQUENCY, "Static", "Monthly", CENTRED, 162, 42, 82, 10},
        {CALC_PAYMENT_TIMING, "Static", "In Arrears", CENTRED, 165, 53, 78, 10},
        {CALC_ICON, "Static", "NS", SS_ICON, 196, 77, 16, 16},
        {CALC_INTEREST_HEADER, "Static", "Interest Options", CENTRED, 164, 110, 82, 11},
        {CALC_COMPOUNDING, "Static", "Compound Monthly", CENTRED, 164, 123, 82, 9},
        {CALC_DAY_COUNT, "Static", "Using Actual No. Days", CENTRED, 165, 132, 82, 10},
        {CALC_OPTIONS, "Button", "&Options...", PUSH, 168, 149, 74, 16},
    };
    return d;
}

DialogTemplate makeOptions()
{
    DialogTemplate d;
    d.name = "OPTIONS";
    d.style = 0x94C800C0;  // pop-up, visible, caption and system menu, modal frame
    d.x = 30;
    d.y = 8;
    d.cx = 226;
    d.cy = 141;
    d.caption = "Options    ";
    d.fontName = "Helv";
    d.fontSize = 8;
    // A radio group runs from one WS_GROUP to the next. Advance opens the first and Arrears,
    // without the flag, joins it, so checking one clears the other; the interest header closes it.
    // The combo box heights include the dropped list: 20 + 71 reaches y 91, although the closed
    // box ends above the group box at 36.
    d.items = {
        {OPT_PAYMENT_HEADER, "Static", "Payment &Options", SS_LEFT, 8, 2, 96, 13},
        {OPT_PAYMENT_FREQUENCY, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
         7, 20, 96, 71},
        {OPT_MODE_GROUP, "Button", "Payment Mode", BS_GROUPBOX | WS_GROUP, 7, 36, 96, 62},
        {OPT_ADVANCE, "Button", "A&dvance:", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 51, 51, 10},
        {OPT_ADVANCE_TEXT, "Static", "Pay at Start of Period.", SS_LEFT, 15, 61, 85, 8},
        {OPT_ARREARS, "Button", "A&rrears:", BS_AUTORADIOBUTTON, 14, 72, 47, 10},
        {OPT_ARREARS_TEXT, "Static", "Pay at End of Period.", SS_LEFT, 15, 82, 85, 8},
        {OPT_INTEREST_HEADER, "Static", "&Interest Options", SS_LEFT | WS_GROUP, 120, 2, 96, 13},
        {OPT_COMPOUNDING, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 123, 20, 96, 54},
        {OPT_DAYS_GROUP, "Button", "Days In Month/Year", BS_GROUPBOX | WS_GROUP, 123, 36, 96, 31},
        {OPT_30_360, "Button", "&30/360", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 128, 50, 40, 10},
        {OPT_ACTUAL, "Button", "&Actual", BS_AUTORADIOBUTTON, 171, 50, 39, 10},
        {OPT_ICON, "Static", "NS", SS_ICON | WS_GROUP, 160, 80, 18, 20},
        {OPT_OK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 7, 114, 62, 20},
        {OPT_CANCEL, "Button", "Cancel", PUSH, 82, 114, 62, 20},
        {OPT_SAVE_DEFAULTS, "Button", " &Save as Defaults", PUSH, 157, 114, 62, 20},
    };
    return d;
}

DialogTemplate makeNegative()
{
    DialogTemplate d;
    d.name = "NEGATIVE";
    d.style = 0x94C800C0;
    d.x = 72;
    d.y = 47;
    d.cx = 195;
    d.cy = 126;
    d.caption = "Display Negative Numbers";
    d.fontName = "Helv";
    d.fontSize = 8;
    // Display and Suppress form one radio group and the three sign positions another, so one
    // choice from each can stand at once; WS_GROUP on the position box and on OK ends them. The
    // two check boxes are independent. Before Dollar Sign ends at 98 + 78 = 176, which leaves two
    // units inside its box, whose edge is at 178.
    d.items = {
        {NEG_NUMBERS_GROUP, "Button", "Numbers", BS_GROUPBOX, 8, 4, 89, 42},
        {NEG_RED, "Button", "Display in &Red", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 17, 17, 64, 10},
        {NEG_BRACKETS, "Button", "Display &in Brackets", BS_AUTOCHECKBOX | WS_TABSTOP, 17, 30, 78, 10},
        {NEG_MINUS_GROUP, "Button", "Minus Sign", BS_GROUPBOX | WS_GROUP, 8, 49, 178, 69},
        {NEG_SHOWN_GROUP, "Button", "", BS_GROUPBOX, 18, 59, 64, 52},
        {NEG_SIGN_DISPLAY, "Button", "&Display", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 24, 73, 39, 10},
        {NEG_SIGN_SUPPRESS, "Button", "&Suppress", BS_AUTORADIOBUTTON, 24, 89, 44, 10},
        {NEG_POSITION_GROUP, "Button", "", BS_GROUPBOX | WS_GROUP, 89, 59, 89, 52},
        // 414 and 416 are wide enough for their texts in the installed dialog font.
        {NEG_BEFORE_DOLLAR, "Button", "Before Do&llar Sign", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP,
         98, 67, 78, 10},
        {NEG_BEFORE_NUMBER, "Button", "&Before Number", BS_AUTORADIOBUTTON, 98, 81, 73, 10},
        {NEG_AFTER_NUMBER, "Button", "&After Number", BS_AUTORADIOBUTTON, 98, 95, 66, 10},
        {NEG_OK, "Button", "O&K", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 146, 6, 40, 14},
        {NEG_CANCEL, "Button", "Cancel", PUSH, 146, 26, 40, 14},
    };
    return d;
}

}  // namespace

// The static is built on the first call and reused afterwards, so each caller gets the same object
// and the reference stays valid until the program shuts down.
const DialogTemplate& sumwiseDialogTemplate()
{
    static const DialogTemplate d = makeSumwise();
    return d;
}

const DialogTemplate& optionsDialogTemplate()
{
    static const DialogTemplate d = makeOptions();
    return d;
}

const DialogTemplate& negativeDialogTemplate()
{
    static const DialogTemplate d = makeNegative();
    return d;
}

void registerCalculatorDialogTemplates()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls below, so a nested call would return at once instead of registering the
    // templates twice.
    registered = true;
    registerDialogTemplate(sumwiseDialogTemplate());
    registerDialogTemplate(optionsDialogTemplate());
    registerDialogTemplate(negativeDialogTemplate());
}
