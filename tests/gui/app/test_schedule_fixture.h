// The schedule's windows under test: a calculation solved in the calculator panel as a user
// does it, then the schedule view opened from the panel's Schedule button; helpers that read
// the view's list (rows, selection, scroll position) and act on it.
#pragma once

#include "test_panel_fixture.h"

#include "resources/scheduledialogs.h"
#include "schedule/ui/scheduleview.h"

#include <QListWidget>

class ScheduleTest : public PanelTest {
protected:
    // A loan of the given size over periods monthly payments at 7.5 %, solved for the payment.
    void solveLoan(const char* periods = "30", const char* principal = "20000")
    {
        typeInto(CALC_PERIODS_EDIT, periods);
        typeInto(CALC_RATE_EDIT, "7.5");
        typeInto(CALC_PRINCIPAL_EDIT, principal);
        solve(CALC_PAYMENT_BUTTON);
        ASSERT_EQ(calcState(), CALCSTATE_VALID);
    }

    void openSchedule()
    {
        click(CALC_SCHEDULE);
        ASSERT_NE(view(), nullptr) << "the schedule view did not open";
    }

    HWND view() { return shell().scheduleWindow; }
    HWND viewItem(int id) { return GetDlgItem(view(), id); }
    QWidget* viewWidget(int id) { return widgetOf(viewItem(id)); }
    QListWidget* list() { return qobject_cast<QListWidget*>(viewWidget(AMORT_LIST)); }
    std::string viewText(int id) { return getWindowText(viewItem(id)); }

    int rowCount() { return int(SendMessage(viewItem(AMORT_LIST), LB_GETCOUNT, 0, 0)); }
    int selectedRow() { return int(SendMessage(viewItem(AMORT_LIST), LB_GETCURSEL, 0, 0)); }
    int topRow() { return int(SendMessage(viewItem(AMORT_LIST), LB_GETTOPINDEX, 0, 0)); }

    void clickView(int id)
    {
        QWidget* w = viewWidget(id);
        ASSERT_NE(w, nullptr) << "no control " << id;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        pump();
    }
};
