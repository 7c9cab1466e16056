// The assumptions panel: a pop-up of static texts owned by the schedule view. It keeps nothing
// of its own; every fill reads the calculation (schedule/assumptionstext.h has the texts).
#include "platform/platform.h"
#include "schedule/assumptionstext.h"
#include "schedule/ui/scheduleview.h"
#include "uiservices/shellstate.h"

namespace {

void show(HWND panel, const std::vector<AssumptionText>& texts)
{
    for (const AssumptionText& t : texts)
        SetDlgItemText(panel, t.controlId, t.text.c_str());
}

}  // namespace

LRESULT ASSUMPMSGPROC(HWND panel, UINT message, WPARAM wParam, LPARAM)
{
    ShellState& shell = shellState();
    switch (message) {
    case WM_INITDIALOG:
        show(panel, assumptionLabels(shell.calc));
        show(panel, assumptionValues(shell.calc));
        // The focus stays in the schedule's list; Escape brings it here.
        return FALSE;
    case WM_REFRESH_ASSUMPTIONS:
        show(panel, refreshedAssumptionValues(shell.calc));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        DestroyWindow(panel);
        if (shell.assumptionsWindow == panel)
            shell.assumptionsWindow = nullptr;
        return TRUE;
    case WM_DESTROY:
        // Also when the view that owns it goes.
        if (shell.assumptionsWindow == panel)
            shell.assumptionsWindow = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
