// nsumwise-cli dde, the built program, run as a child process against this test's running
// program over the data link: what it prints and how it ends for each action, an advise loop
// across a new calculation, a transmit answered by the user, and no program to talk to.
#include "test_dde_fixture.h"

namespace {

// The text as the client prints it: this system's line ends, and a line end at the close.
std::string printed(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    if (out.empty() || out.back() != '\n')
        out += '\n';
    return out;
}

constexpr const char* REFUSED = "nsumwise-cli: the program refused the request\n";

int openConversations()
{
    int n = 0;
    for (const DdeSlot& slot : ddeServerState().conversationTable)
        n += slot.server ? 1 : 0;
    return n;
}

TEST_F(DdeServerTest, TheCommandLineClientAsksTheRunningProgram)
{
    start();
    answerBoxes({});
    solveLoan("24");
    const int entries = shell().calc.state.count;
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"request", "S"}, 0, printed(scheduleText(true, true)), ""},
        {{"request", "numbers"}, 0, printed(scheduleText(false, true)), ""},
        {{"rownum"}, 0, std::to_string(entries + 19) + "\n", ""},
        {{"request", "ROWNUM"}, 0, std::to_string(entries + 19) + "\n", ""},
        {{"request", "rownum"}, 1, "", REFUSED},
        {{"request", "Balance"}, 1, "", REFUSED},
        {{"execute", "[PRINT]"}, 1, "", REFUSED},
        {{"execute", "[clipboard]"}, 0, "", ""},
    };
    SetClipboardData(CF_TEXT, "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(openConversations(), 0) << "the client ends its conversation";
    }
    EXPECT_EQ(clipboard(), scheduleText(true, false)) << "the execute put the whole schedule there";
}

TEST_F(DdeServerTest, TheCommandLineClientPrintsEachAdviseUpdate)
{
    start();
    answerBoxes({});
    solveLoan("24");
    const std::string first = printed(scheduleText(false, true));
    bool changed = false;
    // Once the first text is out, the user solves a shorter loan; the client stops after two
    // quiet seconds.
    const CliRun run = runCli({"--timeout", "2000", "advise", "N"}, [&](const std::string& out) {
        if (changed || out.size() < first.size())
            return;
        changed = true;
        typeInto(CALC_PERIODS_EDIT, "12");
        solve(CALC_PAYMENT_BUTTON);
    });
    ASSERT_TRUE(changed) << run.err;
    const std::string second = printed(scheduleText(false, true));
    ASSERT_NE(first, second);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, first.size()), first);
    ASSERT_GE(run.out.size(), first.size() + second.size());
    EXPECT_EQ(run.out.substr(run.out.size() - second.size()), second);
    EXPECT_EQ(openConversations(), 0) << "the client unadvised and ended its conversation";
}

TEST_F(DdeServerTest, TheCommandLineClientWaitsForTheUsersTransmit)
{
    start();
    answerBoxes({});
    solveLoan("24");
    struct Case {
        const char* what;
        std::function<void()> user;
        int exitCode;
        std::string out;
        std::string err;
        bool minimized;
    };
    const Case cases[] = {
        {"the user switches to another program", [this] { SendMessage(shell().mainWindow, WM_ACTIVATEAPP, FALSE, 0); },
         1, "", "nsumwise-cli: the transmit was abandoned (the program was left or closed)\n", false},
        {"the user chooses DDE Transmit", [this] { choose(IDM_DDE_TRANSMIT); },
         0, printed(scheduleText(true, false)), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool acted = false;
        // The user acts once the program waits with the macro's command in hand.
        const CliRun run = runCli({"transmit"}, [&](const std::string&) {
            if (!acted && shell().transmitArmed && ddeServerState().transmitCommand) {
                acted = true;
                c.user();
            }
        });
        EXPECT_TRUE(acted) << "the program never waited for the user";
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        pump();
        EXPECT_EQ(IsIconic(shell().mainWindow) != 0, c.minimized);
        EXPECT_EQ(shell().wordServerWindow, nullptr);
        EXPECT_FALSE(menuItemEnabled(IDM_DDE_TRANSMIT));
    }
}

TEST_F(DdeServerTest, TheCommandLineClientWithNoProgramToTalkTo)
{
    // No program runs in this test's runtime folder; another "folder" is a plain file.
    const std::string file = runtime_ + "/not-a-folder";
    ASSERT_TRUE(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
    struct Case {
        const char* what;
        QStringList arguments;
        std::string runtime;
        std::string err;
    } cases[] = {
        {"an empty folder", {"request", "S"}, runtime_, "nsumwise-cli: no running Norvale Sumwise answered\n"},
        {"an empty folder", {"transmit"}, runtime_, "nsumwise-cli: no running Norvale Sumwise answered\n"},
        {"a folder that cannot be made", {"rownum"}, file, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli(c.arguments, {}, c.runtime);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_EQ(run.err.rfind("nsumwise-cli: ", 0), 0u) << run.err;
    }
}

} // namespace
