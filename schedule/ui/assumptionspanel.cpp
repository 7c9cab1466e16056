// The assumptions panel: a pop-up of static texts owned by the schedule view. It keeps nothing
// of its own; every fill reads the calculation (schedule/assumptionstext.h has the texts, and
// schedule/extrastext.h those of extra payments). A calculation with extras has up to three
// lines more below the others, the panel as much taller: the extra amount and its start, the
// one-time amounts and their total, and the comparison with the plan once the extras were
// applied.
#include "engine/calculation.h"
#include "platform/platform.h"
#include "resources/scheduledialogs.h"
#include "schedule/assumptionstext.h"
#include "schedule/extrastext.h"
#include "schedule/ui/scheduleview.h"
#include "uiservices/shellstate.h"

namespace {

void show(HWND panel, const std::vector<AssumptionText>& texts)
{
    for (const AssumptionText& t : texts)
        SetDlgItemText(panel, t.controlId, t.text.c_str());
}

constexpr int EXTRAS_FIRST_LINE_Y = 52;
constexpr int EXTRAS_ROW_IDS[2][4] = {
    {ASSUME_EXTRA_LABEL, ASSUME_EXTRA, ASSUME_EXTRA_FROM_LABEL, ASSUME_EXTRA_FROM},
    {ASSUME_ONE_TIME_LABEL, ASSUME_ONE_TIME, ASSUME_ONE_TIME_TOTAL_LABEL, ASSUME_ONE_TIME_TOTAL},
};

void showControl(HWND panel, int id, const std::string& text, bool shown)
{
    SetDlgItemText(panel, id, text.c_str());
    ShowWindow(GetDlgItem(panel, id), shown ? SW_SHOW : SW_HIDE);
}

// A rectangle of the panel's in dialog units, in pixels.
RECT dialogRect(HWND panel, int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    MapDialogRect(panel, &r);
    return r;
}

void showExtras(HWND panel, const Calculation& calc)
{
    const std::vector<ExtrasAssumptionRow> rows = extrasAssumptionRows(calc);
    for (size_t i = 0; i < 2; ++i) {
        const bool shown = i < rows.size();
        const ExtrasAssumptionRow row = shown ? rows[i] : ExtrasAssumptionRow{};
        const std::string* texts[4] = {&row.label, &row.value, &row.secondLabel, &row.secondValue};
        for (size_t k = 0; k < 4; ++k)
            showControl(panel, EXTRAS_ROW_IDS[i][k], *texts[k], shown);
    }
    const std::string comparison = rows.empty() ? std::string() : extrasComparisonLine(calc);
    const int lines = static_cast<int>(rows.size()) + (comparison.empty() ? 0 : 1);
    // The comparison takes the line after the rows shown.
    const int comparisonY = EXTRAS_FIRST_LINE_Y + ASSUME_LINE_HEIGHT * static_cast<int>(rows.size());
    const RECT at = dialogRect(panel, 2, comparisonY, 259, comparisonY + ASSUME_LINE_HEIGHT);
    MoveWindow(GetDlgItem(panel, ASSUME_EXTRAS_COMPARISON), at.left, at.top, at.right - at.left,
               at.bottom - at.top, FALSE);
    showControl(panel, ASSUME_EXTRAS_COMPARISON, comparison, !comparison.empty());

    const DialogTemplate& source = assumptionsDialogTemplate();
    const RECT wanted = dialogRect(panel, 0, 0, source.cx, source.cy + ASSUME_LINE_HEIGHT * lines);
    RECT client;
    RECT frame;
    if (!GetClientRect(panel, &client) || !GetWindowRect(panel, &frame))
        return;
    const int grow = (wanted.bottom - wanted.top) - (client.bottom - client.top);
    if (grow != 0)
        MoveWindow(panel, frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top + grow, TRUE);
}

}  // namespace

LRESULT ASSUMPMSGPROC(HWND panel, UINT message, WPARAM wParam, LPARAM)
{
    ShellState& shell = shellState();
    switch (message) {
    case WM_INITDIALOG:
        show(panel, assumptionLabels(shell.calc));
        show(panel, assumptionValues(shell.calc));
        showExtras(panel, shell.calc);
        // The focus stays in the schedule's list; Escape brings it here.
        return FALSE;
    case WM_REFRESH_ASSUMPTIONS:
        show(panel, refreshedAssumptionValues(shell.calc));
        showExtras(panel, shell.calc);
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
