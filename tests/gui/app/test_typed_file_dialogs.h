// File dialogs answered as a user answers them: the names given are typed, in order, into the
// dialogs that come, each followed by Enter; a dialog still up after Enter (its choice was
// refused) is left with Escape, and a dialog beyond the list fails the test.
#pragma once

#include "platform/dialogs/commdlg.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

inline void answerFileDialogsTyping(std::vector<std::string> typed)
{
    auto names = std::make_shared<std::deque<std::string>>(typed.begin(), typed.end());
    setFileDialogAnswerer([names](FileDialogRecord& record) {
        QLineEdit* edit = record.dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (names->empty() || !edit) {
            ADD_FAILURE() << "unexpected file dialog " << record.title;
            record.dialog->reject();
            return;
        }
        QTest::keyClicks(edit, QString::fromStdString(names->front()));
        names->pop_front();
        if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        if (record.dialog->isVisible())
            QTest::keyClick(edit, Qt::Key_Escape);
    });
}
