// Menus (built from a template, enabled and grayed, chosen, F1 on a highlighted item) and the
// system services tests can set: free memory, start-up arguments, the clipboard and help.
#include "support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The tests reach these items by position, so their order matters. In File, position 0 is command
// 901, 1 the separator (empty text, command 0), 2 the grayed 903, and 3 a popup with command 0
// that holds 905. An item moved or added here shifts the MF_BYPOSITION checks and the expected
// count of 4.
MenuTemplate testMenu()
{
    MenuTemplate menu;
    menu.name = "TestMenu";
    menu.items = {
        {"&File", 0, 0, {
            {"&New...", 901, 0, {}},
            {"", 0, 0, {}},
            {"&Save", 903, MF_GRAYED, {}},
            {"&Export Schedule", 0, 0, {{"To &File...", 905, 0, {}}}},
        }},
        {"&Help", 0, 0, {{"&About", 2200, 0, {}}}},
    };
    return menu;
}

// Registers the template and the class on the first call and returns just the name after that,
// since the static flag outlives a single test. The flag takes RegisterClass's result, so a failed
// registration is tried again by the next test.
const char* menuClass()
{
    static bool registered = false;
    if (!registered) {
        registerMenuTemplate(testMenu());
        WNDCLASS wc;
        wc.lpfnWndProc = RECORDINGPROC;
        // The template is called "TestMenu", so a window of this class gets its menu only if the
        // lookup ignores case.
        wc.lpszMenuName = "TESTMENU";
        wc.lpszClassName = "TestMenuWindow";
        registered = RegisterClass(&wc) != 0;
    }
    return "TestMenuWindow";
}

class MenuTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        main = CreateWindow(menuClass(), "Main", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 300, 200,
                            nullptr, nullptr, programInstance(), nullptr);
        windows_.push_back(main);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // GetMenu(main) without checking it again.
        ASSERT_TRUE(GetMenu(main));
    }
    HWND main = nullptr;
};

TEST_F(MenuTest, ItemsAreEnabledAndGrayedByCommandOrByPosition)
{
    HMENU menu = GetMenu(main);
    HMENU file = GetSubMenu(menu, 0);
    // The separator counts as an item, while 905 inside the nested popup does not: New, separator,
    // Save, Export Schedule.
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuState(menu, 903, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "from the template";
    // The result is the state before the call, so enabling the item still answers MF_GRAYED.
    // Command 903 is found through the bar's handle although it sits one level down, in File.
    EXPECT_EQ(EnableMenuItem(menu, 903, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_TRUE(menuItemAction(menu, 903)->isEnabled());
    // A popup has no command of its own to be found by, so it is addressed by its position in
    // File.
    EnableMenuItem(file, 3, MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & (MF_GRAYED | MF_POPUP), MF_GRAYED | MF_POPUP);
    // In Qt the entry that opens a popup is the popup's menuAction, so that is where the graying
    // shows.
    EXPECT_FALSE(popupMenuWidget(GetSubMenu(file, 3))->menuAction()->isEnabled());
    EXPECT_EQ(EnableMenuItem(menu, 4242, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuItemID(file, 0), 901u);
}

TEST_F(MenuTest, ChoosingAnItemPostsTheCommandAndOpeningAPopupSendsInitMenu)
{
    HMENU menu = GetMenu(main);
    QMenu* file = popupMenuWidget(GetSubMenu(menu, 0));
    file->popup(QPoint(30, 30));
    // No messages have been pumped since popup(), so a WM_INITMENU seen here must have been sent
    // directly.
    EXPECT_EQ(seenOf(WM_INITMENU).size(), 1u) << "sent before the popup shows";
    menuItemAction(menu, 901)->trigger();
    file->hide();
    EXPECT_TRUE(seenOf(WM_COMMAND).empty()) << "posted, not sent";
    pump();
    std::vector<Seen> commands = seenOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 901u);
    EXPECT_EQ(commands[0].lParam, 0);
}

// A new text keeps the item's command, state and place; an item cannot be given another
// command, and a separator or a missing item takes no text.
TEST_F(MenuTest, ModifyMenuGivesAnItemANewTextOnly)
{
    HMENU menu = GetMenu(main);
    HMENU file = GetSubMenu(menu, 0);
    EXPECT_TRUE(ModifyMenu(menu, 903, MF_BYCOMMAND | MF_STRING, 903, "Sa&ve Now"));
    EXPECT_EQ(menuItemAction(menu, 903)->text(), QStringLiteral("Sa&ve Now"));
    EXPECT_FALSE(menuItemAction(menu, 903)->isEnabled()) << "still grayed";
    EXPECT_TRUE(ModifyMenu(file, 0, MF_BYPOSITION | MF_STRING, 901, "&Begin..."));
    EXPECT_EQ(menuItemAction(menu, 901)->text(), QStringLiteral("&Begin..."));
    // The new command 902 differs from the item's 901, which refuses the whole call: the text must
    // stay as it was too.
    EXPECT_FALSE(ModifyMenu(menu, 901, MF_BYCOMMAND | MF_STRING, 902, "&Other"));
    EXPECT_EQ(menuItemAction(menu, 901)->text(), QStringLiteral("&Begin..."));
    EXPECT_FALSE(ModifyMenu(file, 1, MF_BYPOSITION | MF_STRING, 0, "separator"));
    EXPECT_FALSE(ModifyMenu(menu, 4242, MF_BYCOMMAND | MF_STRING, 4242, "none"));

    // Choosing the renamed item shows that the new text left command 901 in place.
    menuItemAction(menu, 901)->trigger();
    pump();
    std::vector<Seen> commands = seenOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 901u);
}

TEST_F(MenuTest, F1OnAHighlightedItemAsksTheOwnerAndItsPostedEnterChoosesTheItem)
{
    // The owner answers WM_ENTERIDLE with F1 down the way the main window does: it posts
    // itself Enter, so the menu carries out the highlighted item.
    bool f1Down = false;
    reaction() = [&f1Down](HWND hwnd, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            // GetKeyState sets the high bit of its signed result while a key is down, hence the
            // test for a negative value.
            f1Down = GetKeyState(VK_F1) < 0;
            PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
            handled = true;
        }
        return 0;
    };
    HMENU menu = GetMenu(main);
    QMenu* file = popupMenuWidget(GetSubMenu(menu, 0));
    file->popup(QPoint(30, 30));
    // Enter chooses the highlighted item, so one has to be highlighted before F1 is pressed.
    file->setActiveAction(menuItemAction(menu, 901));
    QTest::keyClick(file, Qt::Key_F1);
    // The Enter is posted to the owner during F1 and the command is posted in turn, so both arrive
    // only while messages are pumped.
    pump();
    EXPECT_TRUE(f1Down);
    std::vector<Seen> commands = seenOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 901u);
    EXPECT_TRUE(seenOf(WM_KEYDOWN).empty()) << "the Enter went to the menu";
    file->hide();
}

TEST_F(MenuTest, AClickOnTheMenuBarOpensTheMenuAndIsNotTheWindowsClick)
{
    // The menu bar belongs to the top-level Qt window around the client widget, so the search
    // starts at window().
    auto* bar = widgetOf(main)->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QMenu* file = popupMenuWidget(GetSubMenu(GetMenu(main), 0));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file->menuAction()).center());
    pump();
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(seenOf(WM_INITMENU).size(), 1u);
    EXPECT_TRUE(seenOf(WM_LBUTTONDOWN).empty());
    file->hide();
}

TEST_F(MenuTest, ATopLevelWindowsClientAreaExcludesItsFrameCaptionAndMenu)
{
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 300 - 2);
    // Of the 200 pixels, the frame takes 2 (one at each edge) and the caption and menu bar take 20
    // and 18, which leaves 160.
    EXPECT_EQ(client.bottom, 200 - 2 - 20 - 18);
    RECT outer;
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 200);
}

TEST_F(MenuTest, ClosingTheWindowAsksItsProcedureWhichDestroysItByDefault)
{
    // Qt's close() must not destroy the window itself. It only posts WM_CLOSE, and the window goes
    // when the default handling of that message runs in pump().
    widgetOf(main)->window()->close();
    EXPECT_TRUE(IsWindow(main)) << "WM_CLOSE is posted";
    pump();
    EXPECT_EQ(seenOf(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(main));
}

using SystemTest = PlatformTest;

TEST_F(SystemTest, FreeMemoryIsTheSystemsUnlessATestSetsIt)
{
    // The limit of 100000 lies well above the 20000 set below, so the last check can pass only
    // once the test value is gone.
    EXPECT_GT(GetFreeSpace(0), 100000u);
    setFreeSpaceForTesting(20000);
    EXPECT_EQ(GetFreeSpace(0), 20000u);
    setFreeSpaceForTesting(std::nullopt);
    EXPECT_GT(GetFreeSpace(0), 100000u);
}

TEST_F(SystemTest, StartupTakesIconicOffTheCommandLine)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string commandLine;
        int cmdShow;
    };
    // The program's name is dropped and the rest joined with spaces. Only "-iconic" is taken out
    // and turned into SW_SHOWMINNOACTIVE; "-i" begins the same way but stays on the line as an
    // ordinary argument.
    const Case cases[] = {
        {{"nsumwisese"}, "", SW_SHOWNORMAL},
        {{"nsumwisese", "-i"}, "-i", SW_SHOWNORMAL},
        {{"nsumwisese", "-i", "loan.nsb"}, "-i loan.nsb", SW_SHOWNORMAL},
        {{"nsumwisese", "-iconic", "TRANSMIT"}, "TRANSMIT", SW_SHOWMINNOACTIVE},
        {{"nsumwisese", "my loan.nsb"}, "my loan.nsb", SW_SHOWNORMAL},
    };
    for (const Case& c : cases) {
        Startup startup = startupFromArguments(c.arguments);
        EXPECT_EQ(startup.commandLine, c.commandLine) << c.arguments.size();
        EXPECT_EQ(startup.cmdShow, c.cmdShow) << c.commandLine;
        EXPECT_EQ(startup.previousInstance, nullptr);
    }
    // The joined command line cannot show where an argument with a space ends, but the arguments
    // list keeps "my loan.nsb" as one entry.
    EXPECT_EQ(startupFromArguments({"p", "my loan.nsb"}).arguments, std::vector<std::string>{"my loan.nsb"});
}

TEST_F(SystemTest, ClipboardTextRoundTripsOnlyWhileOpen)
{
    EXPECT_FALSE(SetClipboardData(CF_TEXT, "closed"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "one opener at a time";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(CF_TEXT, "Pmt  Date\r\n  1  Jan 15, 1993\r\n"));
    EXPECT_TRUE(CloseClipboard());
    // Reading works after the clipboard is closed, unlike setting. A missing text becomes "" and
    // fails the comparison.
    EXPECT_EQ(GetClipboardText().value_or(""), "Pmt  Date\r\n  1  Jan 15, 1993\r\n");
}

TEST_F(SystemTest, HelpRequestsGoToTheProgramsHandlerAndAreLogged)
{
    // This refused request is logged as well, which is why the log holds two entries below and the
    // handled one is at index 1.
    EXPECT_FALSE(WinHelp(nullptr, "nsse.hlp", HELP_CONTEXT, 2107)) << "no viewer installed";
    std::vector<DWORD> shown;
    setHelpHandler([&shown](const HelpRequest& request) {
        shown.push_back(request.data);
        return TRUE;
    });
    EXPECT_TRUE(WinHelp(nullptr, "/opt/ns/nsse.hlp", HELP_CONTEXT, 1402));
    // The handler refers to the local vector, so it is removed before that goes out of scope.
    setHelpHandler(nullptr);
    EXPECT_EQ(shown, std::vector<DWORD>{1402});
    ASSERT_EQ(helpRequestLog().size(), 2u);
    EXPECT_EQ(helpRequestLog()[1].file, "/opt/ns/nsse.hlp");
    EXPECT_EQ(helpRequestLog()[1].command, HELP_CONTEXT);
}

TEST_F(SystemTest, TextIsCutAtTheBufferWithoutSplittingACharacter)
{
    HWND dialog = modeless(dialogTemplate({{1, "Edit", "", WS_VISIBLE, 4, 4, 80, 12}}));
    SetDlgItemText(dialog, 1, "\xC3\xA9t\xC3\xA9");   // "été"
    char buffer[3];
    // Three bytes leave room for two and the ending null, which is exactly the first "é". With the
    // two-byte buffer below only half of it would fit, so nothing is copied and the length is 0.
    EXPECT_EQ(GetDlgItemText(dialog, 1, buffer, sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "\xC3\xA9");
    char small[2];
    EXPECT_EQ(GetDlgItemText(dialog, 1, small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
    SetDlgItemText(dialog, 1, "");
    SendDlgItemMessage(dialog, 1, EM_LIMITTEXT, 5, 0);
    QTest::keyClicks(widgetOf(GetDlgItem(dialog, 1)), "1234567890");
    pump({dialog});
    EXPECT_EQ(getDlgItemText(dialog, 1), "12345") << "typing stops at the limit";
}

} // namespace

namespace {

TEST_F(SystemTest, AWindowStartedAsAnIconAsksBeforeItOpens)
{
    HWND hwnd = topWindow();
    ShowWindow(hwnd, SW_HIDE);
    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(IsIconic(hwnd)) << "showing leaves an icon an icon";
    bool allow = false;
    // The answer is read from allow at each WM_QUERYOPEN, so changing the variable later is enough
    // to let the window open.
    reaction() = [&allow](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = message == WM_QUERYOPEN;
        return allow ? TRUE : FALSE;
    };
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_EQ(seenOf(WM_QUERYOPEN).size(), 1u);
    EXPECT_TRUE(IsIconic(hwnd)) << "the window said no";
    allow = true;
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
}

} // namespace
