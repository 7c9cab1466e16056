#include "resources/printdialogs.h"

#include "platform/messages.h"

namespace {

DialogTemplate makePrinting()
{
    DialogTemplate d;
    d.name = "PRINTNS";
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.x = 115;
    d.y = 36;
    d.cx = 94;
    d.cy = 66;
    d.caption = "Print     ";
    d.fontName = "Helv";
    d.fontSize = 8;
    d.items = {
        {PRINT_PRODUCT, "Static", "Norvale Sumwise", SS_CENTER, 5, 12, 84, 13},
        {PRINT_PRINTING, "Static", "Printing", SS_CENTER, 22, 24, 49, 11},
        {PRINT_CANCEL, "Button", "Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, 18, 46, 58, 14},
    };
    return d;
}

}  // namespace

const DialogTemplate& printingDialogTemplate()
{
    static const DialogTemplate dialog = makePrinting();
    return dialog;
}

void registerPrintDialogTemplates()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDialogTemplate(printingDialogTemplate());
}
