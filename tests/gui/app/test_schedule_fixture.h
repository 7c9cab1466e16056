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

    // Rows the list shows at once.
    int visibleRows()
    {
        QListWidget* l = list();
        const int height = l->visualItemRect(l->item(0)).height();
        return height > 0 ? l->viewport()->height() / height : 0;
    }

    // The calculator fields as a person reads them, to compare before and after a round trip.
    std::vector<std::string> calculatorFields()
    {
        std::vector<std::string> out;
        for (int id : {CALC_START_DATE, CALC_PERIODS_EDIT, CALC_RATE_EDIT, CALC_PRINCIPAL_EDIT,
                       CALC_PAYMENT_EDIT, CALC_BALLOON_EDIT})
            out.push_back(shown(id));
        return out;
    }

    void clickView(int id)
    {
        QWidget* w = viewWidget(id);
        ASSERT_NE(w, nullptr) << "no control " << id;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        pump();
    }
};
