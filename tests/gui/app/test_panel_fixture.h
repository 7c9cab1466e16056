// The calculator panel under test: the program started with "-i" (today fixed at January 15,
// 1993, the temporary folder as the program's folder and the current directory), helpers that
// act on the panel as a user does and read what a person sees in it, and a way to act inside
// a modal dialog while its loop runs.
#pragma once

#include "test_shell_fixture.h"

#include "input/moneyformat.h"
#include "input/ui/calculatorpanel.h"
#include "input/ui/fieldwindow.h"
#include "resources/calculatordialogs.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <memory>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

class PanelTest : public ShellTest {
protected:
    // A field's text as a person reads it: without the spaces that centre it.
    std::string shown(int id)
    {
        std::string text = fieldText(id);
        const size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first);
    }

    HWND focus() { return GetFocus(); }
    int focusedId() { return GetDlgCtrlID(GetFocus()); }
    QWidget* focusWidget() { return widgetOf(GetFocus()); }
    bool enabled(int id) { return IsWindowEnabled(item(id)) != 0; }
    std::string label(int id) { return getWindowText(item(id)); }

    // Puts the focus into a field by clicking it, types, and stays in the field.
    void clickAndType(int id, const QString& text)
    {
        QWidget* w = widget(id);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        pump();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
        pump();
    }

    // Copies text as another program would, then clicks into the field and pastes it over
    // the field's text with Ctrl+V; the focus stays in the field.
    void paste(int id, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QWidget* w = widget(id);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        pump();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        pump();
    }
    QString editText(int id) { return qobject_cast<QLineEdit*>(widget(id))->text(); }

    // A loan of 200,000 over 360 monthly payments at 7.5 %.
    void enterLoan()
    {
        typeInto(CALC_PERIODS_EDIT, "360");
        typeInto(CALC_RATE_EDIT, "7.5");
        typeInto(CALC_PRINCIPAL_EDIT, "200000");
    }

    // Presses a solve button and waits until the COMPUTING dialog has gone.
    void solve(int button)
    {
        click(button);
        for (int i = 0; i < 400 && shell().computingDialog; ++i) {
            QTest::qWait(10);
            pump();
        }
        ASSERT_EQ(shell().computingDialog, nullptr);
    }

    // Runs action on the innermost modal dialog as soon as it is up, from inside its loop.
    void inModal(std::function<void(HWND)> action)
    {
        later(0, [this, action] {
            HWND modal = activeModalWindow();
            if (!modal) {
                inModal(action);
                return;
            }
            action(modal);
        });
    }

    // Runs the steps one after another inside the modal dialog that opens next, giving the
    // dialog's loop time to act on the input of each step before the next one looks.
    void inDialog(std::vector<std::function<void(HWND)>> steps)
    {
        auto remaining = std::make_shared<std::vector<std::function<void(HWND)>>>(std::move(steps));
        inModal([this, remaining](HWND dialog) { runSteps(dialog, remaining, 0); });
    }

    void runSteps(HWND dialog, std::shared_ptr<std::vector<std::function<void(HWND)>>> steps, size_t next)
    {
        if (next >= steps->size())
            return;
        (*steps)[next](dialog);
        later(40, [this, dialog, steps, next] { runSteps(dialog, steps, next + 1); });
    }

    // Waits until no modal dialog is open any more.
    void untilClosed()
    {
        for (int i = 0; i < 300 && activeModalWindow(); ++i) {
            QTest::qWait(10);
            pump();
        }
        ASSERT_EQ(activeModalWindow(), nullptr);
    }

    static QWidget* control(HWND dialog, int id) { return widgetOf(GetDlgItem(dialog, id)); }
    static void clickControl(HWND dialog, int id)
    {
        QWidget* w = control(dialog, id);
        ASSERT_NE(w, nullptr) << "no control " << id;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    bool looksDefault(int id)
    {
        auto* button = qobject_cast<QPushButton*>(widget(id));
        return button && button->isDefault();
    }
};
