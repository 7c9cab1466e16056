// The help window: shows one topic of the help file at a time, by context number, with a
// Contents button that lists every topic in the order of the file and a Back button through
// the topics seen. Esc closes it. It is a window of its own beside the program, not owned by
// it: it may stay open for reading while the user works in the calculator.
//
// The file is read when a topic is first asked for and again whenever its path changes or the
// file was modified since. A missing file or an unknown context is said in the window itself.
#pragma once

#include "exchange/helpfile.h"

#include <QDateTime>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QTextBrowser;
class HelpTopicList;

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Each shows the window and brings it forward; false when the file could not be read or
    // the context is not in it (the window then says so).
    bool showContext(const std::string& path, uint32_t context);
    bool showContents(const std::string& path);
    bool showHelpOnHelp(const std::string& path);

    // What the window shows: the context of the topic (0 for the contents list or an error)
    // and its title; its text (the contents list: one title a line).
    uint32_t currentContext() const { return currentContext_; }
    QString currentTitle() const;
    QString currentText() const;
    // The contents list, whose rows are the topics in the order of the file; activating a row
    // (a click, Enter) opens its topic.
    QListView* contentsList() const { return list_; }


    // The window the help window first opens beside.
    void setAnchor(QWidget* window) { anchor_ = window; }

protected:
    void keyPressEvent(QKeyEvent* event) override;   // Esc closes the window

private:
    bool ensureLoaded(const std::string& path);
    void showTopic(const HelpTopic& topic, bool remember);
    void showList(bool remember);
    void showError(const QString& title, const QString& text);
    void showBody();
    void goBack();
    void present();

    HelpFile file_;
    std::string loadedPath_;
    QDateTime loadedModified_;
    bool loaded_ = false;
    bool placed_ = false;
    QWidget* anchor_ = nullptr;
    uint32_t currentContext_ = 0;
    bool showingList_ = false;
    std::vector<int64_t> history_;  // -1 = the contents list

    QLabel* title_;
    QTextBrowser* body_;
    // The contents are a list over the file's topics, made once per reading of the file and
    // drawn only where it is seen, so that a file of many topics lists as fast as a short one.
    HelpTopicList* topicList_;
    QListView* list_;
    QPushButton* contentsButton_;
    QPushButton* backButton_;
};
