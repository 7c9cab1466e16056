// The common file dialogs: what the record asks for reaches the dialog, a typed name comes back
// in the record's buffers, the checks of the flags, the modal rules (owner disabled, the queue
// running, F1 to the message filter hook) and the failures CommDlgExtendedError reports.
#include "support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

namespace {

const char FILTER[] = "Calculations (*.NSB)\0*.nsb\0All Files  (*.*)\0*.*\0";

class FileDialogTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        owner = topWindow();
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = FILTER;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrInitialDir = dir.c_str();
        ofn.lpstrTitle = "Pick";
    }
    void TearDown() override
    {
        setFileDialogAnswerer(nullptr);
        unhook();
        PlatformTest::TearDown();
    }

    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }
    void touch(const char* name) { std::ofstream(path(name)) << "x"; }

    static QLineEdit* nameField(QFileDialog* dialog)
    {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // The user types a name and presses Enter; a dialog still up after that is left with Escape.
    void typeAndEnter(std::string typed)
    {
        setFileDialogAnswerer([this, typed](FileDialogRecord& record) {
            shown.push_back(record);
            ownerEnabledWhileUp = IsWindowEnabled(owner) != FALSE;
            QLineEdit* edit = nameField(record.dialog);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QString::fromStdString(typed));
            QTest::keyClick(edit, Qt::Key_Return);
            if (record.dialog->isVisible())
                QTest::keyClick(edit, Qt::Key_Escape);
        });
    }

    static LRESULT recordHook(int code, WPARAM, LPARAM lParam)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        hookSaw().push_back({msg->hwnd, msg->message, msg->wParam, static_cast<LPARAM>(code)});
        return TRUE;
    }
    static std::vector<Seen>& hookSaw()
    {
        static std::vector<Seen> saw;
        return saw;
    }
    void unhook()
    {
        if (hook)
            UnhookWindowsHookEx(hook);
        hook = nullptr;
    }

    QTemporaryDir folder;
    std::string dir = folder.path().toStdString();
    HWND owner = nullptr;
    char file[256] = {};
    char title[64] = {};
    OPENFILENAME ofn;
    std::vector<FileDialogRecord> shown;
    bool ownerEnabledWhileUp = true;
    HHOOK hook = nullptr;
};

TEST_F(FileDialogTest, ATypedNameComesBackWithTheDefaultExtensionInLowerCase)
{
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn.nFilterIndex = 2;
    ofn.lpstrDefExt = "NSB";
    typeAndEnter("loan");
    ASSERT_EQ(GetSaveFileName(&ofn), TRUE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::string(file), path("loan.nsb"));
    EXPECT_EQ(std::string(title), "loan.nsb");
    EXPECT_EQ(std::string(file + ofn.nFileOffset), "loan.nsb");
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "nsb");

    ASSERT_EQ(shown.size(), 1u);
    const FileDialogRecord& record = shown[0];
    EXPECT_TRUE(record.save);
    EXPECT_EQ(record.owner, owner);
    EXPECT_EQ(record.title, "Pick");
    EXPECT_EQ(record.initialDir, dir);
    EXPECT_EQ(record.filterIndex, 1);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(record.filters, (Pairs {{"Calculations (*.NSB)", "*.nsb"}, {"All Files  (*.*)", "*.*"}}));
    EXPECT_EQ(fileDialogLog().back().chosen, path("loan.nsb"));

    // A name with an extension of its own keeps it.
    typeAndEnter("loan.txt");
    ASSERT_EQ(GetSaveFileName(&ofn), TRUE);
    EXPECT_EQ(std::string(file), path("loan.txt"));
}

TEST_F(FileDialogTest, TheFlagsRefuseWhatTheyExcludeWithABoxAndTheDialogStaysUp)
{
    touch("old.nsb");
    struct Case {
        const char* what;
        bool save;
        DWORD flags;
        std::string typed;
        int boxAnswer;      // 0: no box expected
        std::string boxText;
        bool chosen;
    };
    const std::vector<Case> cases = {
        {"missing file to open", false, OFN_FILEMUSTEXIST, "gone.nsb", IDOK,
         "gone.nsb\nFile not found.\nCheck the file name and try again.", false},
        // The dialog does not take a name in a folder that does not exist.
        {"missing folder", true, OFN_PATHMUSTEXIST, path("nowhere/a.nsb"), 0, "", false},
        {"replace refused", true, OFN_OVERWRITEPROMPT, "old.nsb", IDNO,
         path("old.nsb") + " already exists.\nDo you want to replace it?", false},
        {"replace accepted", true, OFN_OVERWRITEPROMPT, "old.nsb", IDYES,
         path("old.nsb") + " already exists.\nDo you want to replace it?", true},
        {"replace without the flag", true, 0, "old.nsb", 0, "", true},
        {"existing file to open", false, OFN_FILEMUSTEXIST, "old.nsb", 0, "", true},
    };
    for (const Case& c : cases) {
        std::vector<MessageBoxRecord> boxes;
        setMessageBoxAnswerer([&](const MessageBoxRecord& box) {
            boxes.push_back(box);
            return c.boxAnswer ? c.boxAnswer : IDCANCEL;
        });
        ofn.Flags = c.flags;
        file[0] = '\0';
        typeAndEnter(c.typed);
        const BOOL result = c.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
        EXPECT_EQ(result, c.chosen ? TRUE : FALSE) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
        if (c.boxAnswer) {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].text, c.boxText) << c.what;
            EXPECT_EQ(boxes[0].caption, "Pick") << c.what;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what << ": " << boxes[0].text;
        }
    }
}

TEST_F(FileDialogTest, RunsUnderTheModalRules)
{
    // The owner is disabled while the dialog is up, and enabled again afterwards.
    typeAndEnter("a.nsb");
    ASSERT_EQ(GetSaveFileName(&ofn), TRUE);
    EXPECT_FALSE(ownerEnabledWhileUp);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // The queue runs: a timer of the owner fires while the dialog waits for the user.
    int ticks = 0;
    reaction() = [&](HWND, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message == WM_TIMER)
            ++ticks;
        handled = message == WM_TIMER;
        return LRESULT(0);
    };
    SetTimer(owner, 7, 10, nullptr);
    setFileDialogAnswerer([&](FileDialogRecord& record) {
        QFileDialog* dialog = record.dialog;
        QTimer::singleShot(300, dialog, [dialog] { dialog->reject(); });
    });
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is not a failure";
    KillTimer(owner, 7);
    EXPECT_GT(ticks, 1);

    // F1 goes to the message filter hook as a dialog's key addressed to the owner.
    hookSaw().clear();
    hook = SetWindowsHookEx(WH_MSGFILTER, recordHook, programInstance(), 0);
    setFileDialogAnswerer([](FileDialogRecord& record) {
        QTest::keyClick(nameField(record.dialog), Qt::Key_F1);
        record.dialog->reject();
    });
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    ASSERT_EQ(hookSaw().size(), 1u);
    EXPECT_EQ(hookSaw()[0].hwnd, owner);
    EXPECT_EQ(hookSaw()[0].message, WM_KEYDOWN);
    EXPECT_EQ(hookSaw()[0].wParam, WPARAM(VK_F1));
    EXPECT_EQ(hookSaw()[0].lParam, LPARAM(MSGF_DIALOGBOX));
}

TEST_F(FileDialogTest, FailuresAreReportedByCommDlgExtendedError)
{
    // A path longer than the file buffer.
    char small[8] = {};
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    typeAndEnter("a-long-name.nsb");
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    // A dialog that cannot be made is not shown at all.
    clearFileDialogLog();
    setFileDialogFailureForTesting(CDERR_INITIALIZATION);
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    EXPECT_TRUE(fileDialogLog().empty());

    OPENFILENAME wrong;
    wrong.lStructSize = 12;
    EXPECT_EQ(GetOpenFileName(&wrong), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
