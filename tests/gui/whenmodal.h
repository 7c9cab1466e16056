// Acting on a modal dialog from a test, once it is up.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Runs f once a modal dialog is up (looked for every 20 ms, for up to 10 s), so a busy machine
// cannot make it look too early. A dialog f leaves open (a check in it failed) is closed 5 s
// later, so a failure ends the test instead of leaving it waiting on the dialog.
inline void whenModal(std::function<void()> f, int triesLeft = 500)
{
    QTimer::singleShot(20, qApp, [f = std::move(f), triesLeft]() mutable {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog && triesLeft > 0) {
            whenModal(std::move(f), triesLeft - 1);
            return;
        }
        QPointer<QDialog> shown = qobject_cast<QDialog*>(dialog);
        f();
        QTimer::singleShot(5000, qApp, [shown] {
            if (shown && shown->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                shown->reject();
            }
        });
    });
}
