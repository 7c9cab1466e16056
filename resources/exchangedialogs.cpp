/*
 * Describes the small progress window of the text export and registers it with the platform; the
 * template is built on first use and then shared.
 */
#include "resources/exchangedialogs.h"

#include "controls/nsdll.h"
#include "platform/messages.h"

const DialogTemplate& meterDialogTemplate()
{
    // The lambda runs once, when the static is initialised, which lets the template be filled
    // field by field and still be const.
    static const DialogTemplate dialog = [] {
        DialogTemplate d;
        d.name = "METER1";
        // Modeless, with a caption and no system menu: the meter takes no input.
        d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
        d.x = 0;
        d.y = 0;
        d.cx = 146;
        d.cy = 69;
        d.caption = "Creating Text File...";
        d.fontName = "Helv";
        d.fontSize = 8;
        // Neither entry has WS_TABSTOP, so the keyboard finds nothing to stop at.
        d.items = {
            {METER_LABEL, "Static", "Percentage complete:", SS_LEFT, 19, 17, 77, 8},
            {METER_BAR, METERBAR_CLASS, "", WS_VISIBLE | MBS_PERCENT, 18, 30, 108, 14},
        };
        return d;
    }();
    return dialog;
}

void registerExchangeDialogTemplates()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDialogTemplate(meterDialogTemplate());
}
