// Input goes through the queue: the loop's filters and the message-filter hook see every key
// before the control does, IsDialogMessage does the dialog manager's keys, and focus
// notifications come in the order the procedures rely on.
#include "support.h"

#include <QLineEdit>

namespace {

constexpr int EDIT_A = 101;
constexpr int EDIT_B = 102;
constexpr int BUTTON_OK = 103;
constexpr int BUTTON_OTHER = 104;
constexpr int LABEL = 105;
constexpr int EDIT_SKIPPED = 106;

DialogTemplate formTemplate()
{
    return dialogTemplate({
        {LABEL, "Static", "&Amount:", SS_LEFT | WS_VISIBLE, 4, 4, 40, 10},
        {EDIT_A, "Edit", "", ES_LEFT | WS_TABSTOP | WS_BORDER | WS_VISIBLE, 50, 4, 80, 12},
        {EDIT_SKIPPED, "Edit", "", ES_LEFT | WS_BORDER | WS_VISIBLE, 50, 20, 80, 12},
        {EDIT_B, "Edit", "", ES_LEFT | WS_TABSTOP | WS_BORDER | WS_VISIBLE, 50, 36, 80, 12},
        {BUTTON_OK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 20, 90, 40, 14},
        {BUTTON_OTHER, "Button", "&Other", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 80, 90, 40, 14},
    });
}

struct HookCall {
    int code;
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    std::string controlTextThen;
};

std::vector<HookCall>& hookCalls()
{
    static std::vector<HookCall> calls;
    return calls;
}

HHOOK& testHook()
{
    static HHOOK hook = nullptr;
    return hook;
}

// Records every message it is shown and consumes the key X.
LRESULT TESTFILTERPROC(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code < 0)
        return CallNextHookEx(testHook(), code, wParam, lParam);
    hookCalls().push_back({code, msg->hwnd, msg->message, msg->wParam, getWindowText(msg->hwnd)});
    return msg->message == WM_KEYDOWN && msg->wParam == 'X';
}

std::vector<std::pair<int, UINT>> notifications()
{
    std::vector<std::pair<int, UINT>> result;
    for (const Seen& s : seen())
        if (s.message == WM_COMMAND && HIWORD(static_cast<std::uintptr_t>(s.lParam)) != 0)
            result.emplace_back(static_cast<int>(s.wParam), HIWORD(static_cast<std::uintptr_t>(s.lParam)));
    return result;
}

std::vector<int> clicks()
{
    std::vector<int> result;
    for (const Seen& s : seen())
        if (s.message == WM_COMMAND && HIWORD(static_cast<std::uintptr_t>(s.lParam)) == BN_CLICKED)
            result.push_back(static_cast<int>(s.wParam));
    return result;
}

class InputTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        hookCalls().clear();
        dialog = modeless(formTemplate());
        ASSERT_TRUE(dialog);
        SetFocus(GetDlgItem(dialog, EDIT_A));
        pump({dialog});
        seen().clear();
    }
    void TearDown() override
    {
        if (testHook())
            UnhookWindowsHookEx(testHook());
        testHook() = nullptr;
        PlatformTest::TearDown();
    }
    QWidget* item(int id) { return widget(GetDlgItem(dialog, id)); }

    HWND dialog = nullptr;
};

TEST_F(InputTest, TheFilterHookSeesAKeyBeforeTheControlAndCanConsumeIt)
{
    testHook() = SetWindowsHookEx(WH_MSGFILTER, TESTFILTERPROC, programInstance(), 0);
    QTest::keyClick(item(EDIT_A), Qt::Key_A);
    EXPECT_EQ(getDlgItemText(dialog, EDIT_A), "") << "the key waits in the queue for the loop";
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, EDIT_A), "a");
    ASSERT_FALSE(hookCalls().empty());
    const HookCall& first = hookCalls().front();
    EXPECT_EQ(first.code, MSGF_DIALOGBOX);
    EXPECT_EQ(first.hwnd, GetDlgItem(dialog, EDIT_A));
    EXPECT_EQ(first.message, WM_KEYDOWN);
    EXPECT_EQ(first.wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(first.controlTextThen, "") << "the hook looked before the edit took the key";

    QTest::keyClick(item(EDIT_A), Qt::Key_X);
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, EDIT_A), "a") << "a consumed key never reaches the edit";
}

TEST_F(InputTest, F1InADialogReachesTheHookAndNothingElse)
{
    testHook() = SetWindowsHookEx(WH_MSGFILTER, TESTFILTERPROC, programInstance(), 0);
    QTest::keyClick(item(BUTTON_OTHER), Qt::Key_F1, Qt::ShiftModifier);
    pump({dialog});
    bool sawF1 = false;
    for (const HookCall& call : hookCalls())
        sawF1 = sawF1 || (call.message == WM_KEYDOWN && call.wParam == VK_F1 && call.hwnd == GetDlgItem(dialog, BUTTON_OTHER));
    EXPECT_TRUE(sawF1);
    EXPECT_TRUE(clicks().empty());
}

TEST_F(InputTest, ALoopFilterCanTurnDownIntoTab)
{
    QTest::keyClick(item(EDIT_A), Qt::Key_Down);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_DOWN)
            msg.wParam = VK_TAB;   // the calculator's keyboard filter does this
        if (!IsDialogMessage(dialog, &msg))
            DispatchMessage(&msg);
    }
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EDIT_B)) << "Tab skips the edit without WS_TABSTOP";
}

TEST_F(InputTest, TabAndShiftTabMoveBetweenTabStopsSkippingDisabledOnes)
{
    EnableWindow(GetDlgItem(dialog, EDIT_B), FALSE);
    QTest::keyClick(item(EDIT_A), Qt::Key_Tab);
    pump({dialog});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, BUTTON_OK));
    QTest::keyClick(item(BUTTON_OK), Qt::Key_Backtab, Qt::ShiftModifier);
    pump({dialog});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EDIT_A));
    QTest::keyClick(item(EDIT_A), Qt::Key_Backtab, Qt::ShiftModifier);
    pump({dialog});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, BUTTON_OTHER)) << "the order wraps";
}

TEST_F(InputTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeCancels)
{
    QTest::keyClick(item(EDIT_A), Qt::Key_Return);
    pump({dialog});
    EXPECT_EQ(clicks(), std::vector<int>{BUTTON_OK});
    seen().clear();
    SetFocus(GetDlgItem(dialog, BUTTON_OTHER));
    QTest::keyClick(item(BUTTON_OTHER), Qt::Key_Return);
    pump({dialog});
    EXPECT_EQ(clicks(), std::vector<int>{BUTTON_OTHER});
    seen().clear();
    QTest::keyClick(item(BUTTON_OTHER), Qt::Key_Escape);
    pump({dialog});
    EXPECT_EQ(clicks(), std::vector<int>{IDCANCEL});
    seen().clear();
    // A disabled default button does nothing on Enter.
    SetFocus(GetDlgItem(dialog, EDIT_A));
    EnableWindow(GetDlgItem(dialog, BUTTON_OK), FALSE);
    QTest::keyClick(item(EDIT_A), Qt::Key_Return);
    pump({dialog});
    EXPECT_TRUE(clicks().empty());
}

TEST_F(InputTest, FocusNotificationsComeKillBeforeSet)
{
    QTest::keyClick(item(EDIT_A), Qt::Key_Tab);
    pump({dialog});
    QTest::mouseClick(item(EDIT_A), Qt::LeftButton);
    pump({dialog});
    std::vector<std::pair<int, UINT>> expected{
        {EDIT_A, EN_KILLFOCUS}, {EDIT_B, EN_SETFOCUS}, {EDIT_B, EN_KILLFOCUS}, {EDIT_A, EN_SETFOCUS}};
    EXPECT_EQ(notifications(), expected);
}

TEST_F(InputTest, AClickOnAButtonIsHeldBackThenClicks)
{
    QTest::mouseClick(item(BUTTON_OTHER), Qt::LeftButton);
    EXPECT_TRUE(clicks().empty()) << "the press and release wait for the loop";
    auto downs = [] {
        int n = 0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONDOWN) {
                ++n;
                continue;   // a loop may drop the click, as the main loop does once
            }
            DispatchMessage(&msg);
        }
        return n;
    };
    EXPECT_EQ(downs(), 1);
    EXPECT_TRUE(clicks().empty()) << "a dropped press does not click";
    QTest::mouseClick(item(BUTTON_OTHER), Qt::LeftButton);
    pump({dialog});
    EXPECT_EQ(clicks(), std::vector<int>{BUTTON_OTHER});
}

TEST_F(InputTest, AClickOnAStaticTextReachesTheDialogInItsClientCoordinates)
{
    QTest::mouseClick(item(LABEL), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    pump({dialog});
    std::vector<Seen> downs = seenOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, dialog);
    RECT labelRect;
    GetWindowRect(GetDlgItem(dialog, LABEL), &labelRect);
    POINT at{GET_X_LPARAM(downs[0].lParam), GET_Y_LPARAM(downs[0].lParam)};
    ClientToScreen(dialog, &at);
    EXPECT_TRUE(PtInRect(&labelRect, at));
}

TEST_F(InputTest, AMnemonicOnAStaticTextFocusesTheControlAfterIt)
{
    SetFocus(GetDlgItem(dialog, BUTTON_OK));
    QTest::keyClick(item(BUTTON_OK), Qt::Key_A, Qt::AltModifier);
    pump({dialog});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EDIT_A));
}

TEST_F(InputTest, KeyStateIsTheStateWhenTheMessageArrived)
{
    QTest::keyClick(item(EDIT_A), Qt::Key_F1, Qt::ShiftModifier);
    MSG msg;
    bool shiftWithF1 = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1)
            shiftWithF1 = GetKeyState(VK_SHIFT) < 0;
        DispatchMessage(&msg);
    }
    EXPECT_TRUE(shiftWithF1) << "Shift was down with F1, though it is up by the time the loop runs";
}


// Regression: a click into a filled field left the caret where the click was, so typing
// appended to the old value ("$ 250,000.00" became "$ 250,000.00200000").
TEST_F(InputTest, AClickThatFocusesAnEditLeavesTheSelectionItsDialogPostedOnEnSetFocus)
{
    // The dialog prepares a field as the program's fields do: the selection is posted.
    reaction() = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        handled = false;
        if (message == WM_COMMAND && HIWORD(static_cast<std::uintptr_t>(lParam)) == EN_SETFOCUS)
            PostMessage(GetDlgItem(dialog, static_cast<int>(LOWORD(wParam))), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        return 0;
    };
    SetDlgItemText(dialog, EDIT_B, "$ 250,000.00");
    QTest::mouseClick(item(EDIT_B), Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    pump({dialog});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EDIT_B));
    QTest::keyClicks(item(EDIT_B), "200000");
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, EDIT_B), "200000");
    // A second click into the field that has the focus places the caret, as usual.
    QTest::mouseClick(item(EDIT_B), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
    pump({dialog});
    QTest::keyClicks(item(EDIT_B), "1");
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, EDIT_B), "1200000");
}

TEST_F(InputTest, AltWithALetterThatIsNoMnemonicTypesNothing)
{
    SetDlgItemText(dialog, EDIT_A, "12");
    SendMessage(GetDlgItem(dialog, EDIT_A), EM_SETSEL, 0, MAKELPARAM(2, 2));
    for (Qt::Key key : {Qt::Key_U, Qt::Key_Q, Qt::Key_5})
        QTest::keyClick(item(EDIT_A), key, Qt::AltModifier);
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, EDIT_A), "12");
    QTest::keyClicks(item(EDIT_A), "3");
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, EDIT_A), "123") << "plain keys still type";
    // A mnemonic still acts (a push button shows itself pressed for a moment first).
    QTest::keyClick(item(EDIT_A), Qt::Key_O, Qt::AltModifier);
    QTest::qWait(150);
    pump({dialog});
    EXPECT_EQ(clicks(), std::vector<int>{BUTTON_OTHER});
}

TEST_F(InputTest, ALabelWithTheMnemonicOfTheButtonAfterItLeavesTheKeyToTheButton)
{
    // A heading relabelled with the same mnemonic as the button that follows it.
    constexpr int HEADING = 120;
    constexpr int OPTIONS = 121;
    HWND form = modeless(dialogTemplate({
        {EDIT_A, "Edit", "", ES_LEFT | WS_TABSTOP | WS_BORDER | WS_VISIBLE, 4, 4, 80, 12},
        {HEADING, "Static", "Payment Options", SS_LEFT | WS_VISIBLE, 4, 20, 80, 10},
        {OPTIONS, "Button", "&Options...", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 40, 60, 14},
    }));
    SetDlgItemText(form, HEADING, "Deposit &Options");
    SetFocus(GetDlgItem(form, EDIT_A));
    pump({form});
    seen().clear();
    QTest::keyClick(widget(GetDlgItem(form, EDIT_A)), Qt::Key_O, Qt::AltModifier);
    QTest::qWait(150);
    pump({form});
    EXPECT_EQ(clicks(), std::vector<int>{OPTIONS}) << "the key was ambiguous and only moved the focus";
}

} // namespace
