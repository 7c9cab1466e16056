// The status bar and the calculation's state as the main window shows them: the pane's text
// for each state, cut at the last whole character that fits, its sunken frame, and what the
// state enables and disables in the calculator (the fractional result leaves only Payment
// Amt., Interest Rate, Principal, Balloon and Clear).
#include "test_shell_fixture.h"

#include "uiservices/statusbar.h"

TEST(StatusBar, LaysOutAlongTheBottomAndCutsTheTextAtTheLastWholeCharacter)
{
    StatusBar bar;
    bar.layout(RECT{0, 0, 520, 380}, 16, 7);
    EXPECT_EQ(bar.bar().top, 380 - 24);
    EXPECT_EQ(bar.bar().bottom, 380);
    EXPECT_EQ(bar.pane().left, 3);
    EXPECT_EQ(bar.pane().top, 380 - 24 + 3);
    EXPECT_EQ(bar.pane().right, 517);
    EXPECT_EQ(bar.pane().bottom, 380 - 24 + 21);
    EXPECT_EQ(bar.text(), "");

    // 514 pixels hold 73 characters of 7 pixels.
    const std::string longText(100, 'x');
    bar.setText(longText);
    EXPECT_EQ(bar.shownText().size(), 73u);
    bar.setText(std::string(73, 'y'));
    EXPECT_EQ(bar.shownText().size(), 73u);
    bar.setText(" Registers valid ");
    EXPECT_EQ(bar.shownText(), " Registers valid ");

    StatusBar narrow;
    narrow.layout(RECT{0, 0, 40, 100}, 16, 7);
    narrow.setText(" Calculation required");
    EXPECT_EQ(narrow.shownText(), " Cal");  // 34 pixels
}

class StatusTest : public ShellTest {
protected:
    // The loan of 1,000 at 12 % repaid with payments of 100: about 10.6 payments.
    void solveFractionalPeriods()
    {
        typeInto(105, "12");
        typeInto(108, "1000");
        typeInto(109, "100");
        click(114);
        ASSERT_EQ(calcState(), CALCSTATE_FRACTIONAL);
    }
};

TEST_F(StatusTest, ThePaneShowsEachStateAndStaysFramed)
{
    start();
    typeInto(104, "360");
    EXPECT_EQ(statusText(), " Calculation required");
    typeInto(105, "7.5");
    typeInto(108, "200000");
    click(101);
    EXPECT_EQ(statusText(), " Registers valid ");

    answerBoxes({IDYES});
    click(115);
    EXPECT_EQ(statusText(), " ");
    // The cleared pane is still drawn sunken on the gray bar.
    // The picture has the menu bar above the client area.
    const QImage picture = grabWindowImage(shell().mainWindow);
    RECT client;
    GetClientRect(shell().mainWindow, &client);
    const int dy = picture.height() - client.bottom;
    const auto at = [&](int x, int y) { return picture.pixelColor(x, y + dy); };
    const RECT bar = programWindowsState().statusBar.bar();
    const RECT pane = programWindowsState().statusBar.pane();
    EXPECT_EQ(at(pane.left + 20, pane.top), QColor(0, 0, 0));
    EXPECT_EQ(at(pane.left, pane.top + 5), QColor(0, 0, 0));
    EXPECT_EQ(at(pane.left + 20, pane.bottom), QColor(255, 255, 255));
    EXPECT_EQ(at(pane.right, pane.top + 5), QColor(255, 255, 255));
    EXPECT_EQ(at(pane.left + 20, pane.top + 8), QColor(192, 192, 192));
    EXPECT_EQ(at(bar.left + 1, bar.bottom - 2), QColor(192, 192, 192));
    EXPECT_EQ(at(bar.left + 20, bar.top), QColor(0, 0, 0));
    EXPECT_EQ(at(bar.left + 20, bar.top + 1), QColor(255, 255, 255));
}

TEST_F(StatusTest, AFractionalResultLeavesOnlyTheOtherSolvesAndClear)
{
    start();
    solveFractionalPeriods();
    EXPECT_EQ(statusText(), " Fractional period result.  Another calculation required.");
    for (int id : {101, 102, 103, 107, 115})
        EXPECT_TRUE(IsWindowEnabled(item(id))) << id;
    for (int id : {114, 113, 126, 104, 105, 108, 109, 110, 111, 118, 119, 122, 125})
        EXPECT_FALSE(IsWindowEnabled(item(id))) << id;
    EXPECT_FALSE(IsWindowEnabled(item(204))) << "Schedule";

    // A change of input cannot leave the fractional state: the focus goes to Clear.
    SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_REQUIRED, 1);
    pump();
    EXPECT_EQ(calcState(), CALCSTATE_FRACTIONAL);
    EXPECT_EQ(GetFocus(), item(115));

    // A payment solve makes the calculation whole and valid again.
    click(101);
    EXPECT_EQ(calcState(), CALCSTATE_VALID);
    EXPECT_EQ(statusText(), " Registers valid ");
    for (int id : {114, 113, 126, 104, 105, 108, 109, 110, 111, 118, 119, 122, 125, 204})
        EXPECT_TRUE(IsWindowEnabled(item(id))) << id;
}

TEST_F(StatusTest, ClearAfterAFractionalResultGivesTheInputsBack)
{
    start();
    solveFractionalPeriods();
    answerBoxes({IDYES});
    click(115);
    EXPECT_EQ(statusText(), " ");
    for (int id : {114, 113, 126, 104, 105, 108, 109, 110, 111, 118, 119, 122, 125})
        EXPECT_TRUE(IsWindowEnabled(item(id))) << id;
}

TEST_F(StatusTest, ANewlyShownCalculatorGetsTheStateAgain)
{
    start();
    solveFractionalPeriods();
    // Re-applied to a new calculator, a fractional or cleared state becomes "required".
    EXPECT_EQ(SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_REFRESH, 0x1000),
              CALCSTATE_REQUIRED);
    EXPECT_EQ(statusText(), " Calculation required");
    EXPECT_EQ(SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_REFRESH, 0),
              CALCSTATE_VALID);
    EXPECT_EQ(SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_REFRESH, 0x1000),
              CALCSTATE_VALID);
    EXPECT_EQ(statusText(), " Registers valid ");
    EXPECT_TRUE(IsWindowEnabled(item(204)));
}
