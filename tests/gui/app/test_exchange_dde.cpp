// The program as a DDE server, spoken to over the data link by the client end the
// command-line tool uses: the data topic's items, commands and advise loops with their limits,
// the TRANSMIT topic's three endings, and two running copies of which only one answers.
#include "test_dde_fixture.h"

#include <QElapsedTimer>

#include <poll.h>
#include <unistd.h>

namespace {

TEST_F(DdeServerTest, ItemsOfTheDataTopicBeforeAndAfterACalculation)
{
    start();
    answerBoxes({});
    DdeClient& c = client();
    EXPECT_EQ(c.answeredApplication(), "NSUMWISE");
    EXPECT_EQ(c.answeredTopic(), "DDEDATA");
    EXPECT_EQ(request(c, "Schedule"), DDE_NO_CALCULATION);
    EXPECT_EQ(request(c, "n"), DDE_NO_CALCULATION);
    EXPECT_EQ(request(c, "ROWNUM"), "1");

    solveLoan();
    const int entries = shell().calc.state.count;
    ASSERT_GT(entries, 300);
    struct Row {
        const char* item;
        std::string expected;
    };
    const Row rows[] = {
        {"S", scheduleText(true, true)},
        {"schedule", scheduleText(true, true)},
        {"N", scheduleText(false, true)},
        {"numbers", scheduleText(false, true)},
        {"ROWNUM", std::to_string(entries + 19)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(request(c, row.item), row.expected);
    }
    // The S form opens with the title block, the N form goes straight to the assumptions.
    EXPECT_GT(countLines(rows[0].expected), countLines(rows[2].expected));
    EXPECT_EQ(countLines(rows[2].expected) - entries, countLines(scheduleText(false, false)) - entries);

    for (const char* refused : {"rownum", "Rownum", "X", "ROWNUMS"})
        request(c, refused, DdeResult::Refused);
    DdeData data;
    EXPECT_EQ(c.request("S", data, 2), DdeResult::Refused) << "only text is offered";
    EXPECT_EQ(c.poke("S", "1"), DdeResult::Refused);
    EXPECT_EQ(c.poke("ROWNUM", "1"), DdeResult::Refused);
    EXPECT_EQ(c.terminate(), DdeResult::Ok);
    EXPECT_EQ(shell().ddeLinkActive, 1) << "once opened, the link stays active";
}

TEST_F(DdeServerTest, ExecuteClipboardInAnyOfItsSpellings)
{
    start();
    answerBoxes({});
    DdeClient& c = client();
    std::string copied;
    EXPECT_EQ(c.execute("[CLIPBOARD]", &copied), DdeResult::Ok);
    EXPECT_EQ(clipboard(), DDE_NO_CALCULATION);
    EXPECT_EQ(copied, DDE_NO_CALCULATION);

    solveLoan();
    shell().includeAssumptions = 0;
    for (const char* command : {"[CLIPBOARD]", "[clipboard]", "[ClipBoardAndMore]", "CLIPBOARD",
                                "clipboard][x]"}) {
        SCOPED_TRACE(command);
        SetClipboardData(CF_TEXT, "old");
        EXPECT_EQ(c.execute(command, &copied), DdeResult::Ok);
        EXPECT_EQ(clipboard(), scheduleText(true, false));
        EXPECT_EQ(shell().includeAssumptions, 1);
    }
    for (const char* command : {"[PRINT]", "[CLIP]", "", "[ CLIPBOARD]"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(c.execute(command), DdeResult::Refused);
    }
}

TEST_F(DdeServerTest, AdviseLoopsPerItemUntilUnadvised)
{
    start();
    answerBoxes({});
    DdeClient& c = client();
    DdeData data;
    // Advised before any calculation: answered at once with the no-calculation text.
    ASSERT_EQ(c.advise("Schedule"), DdeResult::Ok);
    ASSERT_EQ(c.nextData(data, 3000), DdeResult::Ok);
    EXPECT_EQ(data.item, "Schedule");
    EXPECT_EQ(data.text, DDE_NO_CALCULATION);
    EXPECT_FALSE(data.flags & DDE_FRESPONSE);
    EXPECT_TRUE(data.flags & DDE_FRELEASE);
    ASSERT_EQ(c.advise("Numbers"), DdeResult::Ok);
    ASSERT_EQ(c.nextData(data, 3000), DdeResult::Ok);
    EXPECT_EQ(data.item, "Numbers");
    EXPECT_EQ(slotsOf("Schedule"), 1);
    EXPECT_EQ(slotsOf("Numbers"), 1);

    // Advising the same item again keeps its one slot and takes the new options.
    ASSERT_EQ(c.advise("Numbers", DDE_FACKREQ), DdeResult::Ok);
    ASSERT_EQ(c.nextData(data, 3000), DdeResult::Ok);
    EXPECT_TRUE(data.flags & DDE_FACKREQ);
    EXPECT_EQ(slotsOf("Numbers"), 1);
    // A notification-only advise of a third item.
    ASSERT_EQ(c.advise("Summary", DDE_FDEFERUPD), DdeResult::Ok);
    ASSERT_EQ(c.nextData(data, 3000), DdeResult::Ok);
    EXPECT_EQ(data.item, "Summary");
    EXPECT_FALSE(data.hasData);
    EXPECT_EQ(c.advise("Other"), DdeResult::Refused);
    EXPECT_EQ(c.advise("ROWNUM"), DdeResult::Refused) << "the row count is only requested";
    EXPECT_EQ(c.advise("S", 0, 2), DdeResult::Refused) << "only text is offered";

    // A computation sends every advised item its new data.
    solveLoan();
    std::map<std::string, DdeData> got;
    while (got.size() < 3 && c.nextData(data, 3000) == DdeResult::Ok)
        got[data.item] = data;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got["Schedule"].text, scheduleText(true, true));
    EXPECT_EQ(got["Numbers"].text, scheduleText(false, true));
    EXPECT_FALSE(got["Summary"].hasData);
    while (c.nextData(data, 300) == DdeResult::Ok) {
        // a computation from the calculator may push once more after the solve's own push
    }

    EXPECT_EQ(c.unadvise("Other"), DdeResult::Refused);
    EXPECT_EQ(c.unadvise("S", 2), DdeResult::Refused);
    ASSERT_EQ(c.unadvise(""), DdeResult::Ok) << "no item: every loop of the conversation stops";
    typeInto(CALC_PERIODS_EDIT, "240");
    solve(CALC_PAYMENT_BUTTON);
    EXPECT_TRUE(quietFor(c, 500));
}

TEST_F(DdeServerTest, LongScheduleIsCutInDataButNotOnTheClipboard)
{
    start();
    answerBoxes({});
    solveLoan("701");
    const int entries = shell().calc.state.count;
    ASSERT_GT(entries, 700);
    DdeClient& c = client();
    const std::string text = request(c, "S");
    const std::string head = scheduleText(true, false);
    // The head, 700 entry lines, then the limit line.
    EXPECT_EQ(countLines(text), countLines(head) - entries + 700 + 1);
    EXPECT_TRUE(text.ends_with(DDE_LIMIT_LINE));
    const std::string withoutLimit = text.substr(0, text.size() - std::strlen(DDE_LIMIT_LINE));
    EXPECT_EQ(head.compare(0, withoutLimit.size(), withoutLimit), 0);
    EXPECT_EQ(request(c, "ROWNUM"), std::to_string(entries + 19));
    EXPECT_EQ(c.execute("[CLIPBOARD]"), DdeResult::Ok);
    EXPECT_EQ(clipboard(), head);
}

TEST_F(DdeServerTest, TwentyFirstConversationIsServedButKeepsNoAdvise)
{
    start();
    answerBoxes({});
    solveLoan();
    std::vector<DdeClient*> conversations;
    for (int i = 0; i < 21; ++i)
        conversations.push_back(&client());
    DdeData data;
    for (DdeClient* c : conversations) {
        ASSERT_EQ(c->advise("S"), DdeResult::Ok);
        ASSERT_EQ(c->nextData(data, 3000), DdeResult::Ok);
    }
    EXPECT_EQ(slotsOf("S"), 20);
    DdeClient& last = *conversations.back();
    EXPECT_EQ(request(last, "ROWNUM"), std::to_string(shell().calc.state.count + 19));

    typeInto(CALC_PERIODS_EDIT, "240");
    solve(CALC_PAYMENT_BUTTON);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(conversations[i]->nextData(data, 3000), DdeResult::Ok) << i;
    EXPECT_TRUE(quietFor(last, 300));

    // Closing the program ends the conversation without a slot too; its client answers the
    // TERMINATE from a thread of its own while the program waits for it.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(conversations[i]->terminate(), DdeResult::Ok);
    last.setIdle(nullptr);
    bool told = false;
    std::thread answering([&] {
        for (auto frame = last.receiveFrame(10000); frame; frame = last.receiveFrame(10000)) {
            if (frame->kind == DdeKind::Terminate) {
                told = true;
                DdeFrame reply;
                reply.kind = DdeKind::Terminate;
                reply.from = DdeClient::CLIENT_WINDOW;
                reply.to = last.serverWindow();
                last.sendFrame(reply);
                return;
            }
        }
    });
    PostMessage(shell().mainWindow, WM_CLOSE, 0, 0);
    pump();
    answering.join();
    EXPECT_TRUE(told);
    EXPECT_FALSE(IsWindow(shell().mainWindow));
}

TEST_F(DdeServerTest, AcknowledgementThatNeverComesCountsAsRefused)
{
    start();
    answerBoxes({});
    solveLoan();
    const int blocks = liveGlobalBlocks();
    DdeClient& c = client();
    ASSERT_EQ(c.advise("S", DDE_FACKREQ), DdeResult::Ok);
    DdeData data;
    ASSERT_EQ(c.nextData(data, 3000, false), DdeResult::Ok);
    EXPECT_TRUE(data.flags & DDE_FACKREQ);
    // The server waits its 3 seconds for the answer, then serves the next request.
    DdeData answer;
    EXPECT_EQ(c.request("ROWNUM", answer, DDE_CF_TEXT, 8000), DdeResult::Ok);
    EXPECT_EQ(liveGlobalBlocks(), blocks);
    // With the acknowledgement given, the next update goes through as usual.
    ASSERT_EQ(c.nextData(data, 100, true), DdeResult::Timeout);
}

TEST_F(DdeServerTest, TransmitIsAnsweredByDdeTransmitAndTheProgramMinimizes)
{
    start();
    answerBoxes({});
    solveLoan();
    EXPECT_FALSE(menuItemEnabled(IDM_DDE_TRANSMIT));
    DdeClient& c = client("TRANSMIT");
    EXPECT_EQ(c.answeredTopic(), "TRANSMIT");
    EXPECT_TRUE(menuItemEnabled(IDM_DDE_TRANSMIT));
    EXPECT_TRUE(shell().transmitArmed);
    request(c, "S", DdeResult::Refused);
    EXPECT_EQ(c.execute("[PRINT]"), DdeResult::Refused);

    shell().includeAssumptions = 0;
    later(200, [this] { choose(IDM_DDE_TRANSMIT); });
    std::string copied;
    ASSERT_EQ(c.execute("[CLIPBOARD]", &copied, 10000), DdeResult::Ok);
    EXPECT_EQ(copied, scheduleText(true, false));
    EXPECT_EQ(clipboard(), copied);
    EXPECT_FALSE(menuItemEnabled(IDM_DDE_TRANSMIT));
    EXPECT_FALSE(IsIconic(shell().mainWindow));
    EXPECT_EQ(c.terminate(), DdeResult::Ok);
    pump();
    EXPECT_TRUE(IsIconic(shell().mainWindow));
    EXPECT_EQ(shell().wordServerWindow, nullptr);
    EXPECT_FALSE(shell().transmitArmed);
}

TEST_F(DdeServerTest, TransmitAbandonedBySwitchingAwayLeavesTheProgramOpen)
{
    start();
    answerBoxes({});
    solveLoan();
    DdeClient& c = client("TRANSMIT");
    later(200, [this] { SendMessage(shell().mainWindow, WM_ACTIVATEAPP, FALSE, 0); });
    std::string copied;
    ASSERT_EQ(c.execute("[CLIPBOARD]", &copied, 10000), DdeResult::Ok);
    EXPECT_EQ(copied, " ");
    EXPECT_FALSE(menuItemEnabled(IDM_DDE_TRANSMIT));
    EXPECT_EQ(c.terminate(), DdeResult::Ok);
    pump();
    EXPECT_FALSE(IsIconic(shell().mainWindow));
    EXPECT_TRUE(IsWindow(shell().mainWindow));
    EXPECT_EQ(ddeServerState().transmitAbandoned, 0);
}

TEST_F(DdeServerTest, TransmitAnsweredByClosingThenTheProgramCloses)
{
    start();
    answerBoxes({});
    DdeClient& c = client("TRANSMIT");
    later(200, [this] { PostMessage(shell().mainWindow, WM_CLOSE, 0, 0); });
    std::string copied;
    ASSERT_EQ(c.execute("[CLIPBOARD]", &copied, 10000), DdeResult::Ok);
    EXPECT_EQ(copied, " ");
    HWND main = shell().mainWindow;
    EXPECT_TRUE(IsWindow(main)) << "the first close only answers the word processor";
    EXPECT_EQ(c.terminate(), DdeResult::Ok);
    pump();
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(DdeServerTest, TransmitEndingsThatLeaveNoBrokenState)
{
    start();
    answerBoxes({});
    struct Case {
        const char* what;
        bool validCalculation;
        bool secondMacro;   // a second macro asks while the first waits: it gets no answer
        bool giveUp;        // the macro ends the conversation before any answer
        bool userFirst;     // the user chooses DDE Transmit before the macro's command arrives
        bool minimized;
    };
    const Case cases[] = {
        {"DDE Transmit without a valid calculation", false, false, false, false, true},
        {"the macro gives up before any answer", true, false, true, false, false},
        {"a second macro while one waits", true, true, false, false, true},
        {"the user is quicker than the macro's command", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.validCalculation && calcState() != CALCSTATE_VALID)
            solveLoan("24");
        ASSERT_EQ(calcState() == CALCSTATE_VALID, c.validCalculation);
        ShowWindow(shell().mainWindow, SW_RESTORE);
        pump();
        const int blocks = liveGlobalBlocks();
        DdeClient& macro = client("TRANSMIT");
        if (c.secondMacro) {
            DdeClient second(*ddeLinkFolder());
            second.setIdle([this] { pump(); });
            EXPECT_EQ(second.initiate("NSUMWISE", "TRANSMIT", 500), DdeResult::NoServer);
            EXPECT_TRUE(shell().transmitArmed) << "the first macro still waits";
        }
        std::string copied;
        if (c.giveUp) {
            EXPECT_EQ(macro.execute("[CLIPBOARD]", &copied, 300), DdeResult::Timeout);
        } else {
            if (c.userFirst) {
                choose(IDM_DDE_TRANSMIT);
                SetClipboardData(CF_TEXT, "copied meanwhile");
            } else {
                later(100, [this] { choose(IDM_DDE_TRANSMIT); });
            }
            ASSERT_EQ(macro.execute("[CLIPBOARD]", &copied, 10000), DdeResult::Ok);
            EXPECT_EQ(copied, c.validCalculation ? scheduleText(true, false) : std::string(DDE_NO_CALCULATION));
        }
        EXPECT_EQ(macro.terminate(), DdeResult::Ok);
        pump();
        EXPECT_TRUE(IsWindow(shell().mainWindow));
        EXPECT_EQ(IsIconic(shell().mainWindow) != 0, c.minimized);
        EXPECT_EQ(shell().wordServerWindow, nullptr);
        EXPECT_FALSE(shell().transmitArmed);
        EXPECT_FALSE(menuItemEnabled(IDM_DDE_TRANSMIT));
        EXPECT_EQ(liveGlobalBlocks(), blocks) << "the held command is freed";
    }
}

TEST_F(DdeServerTest, ItemNamesAreKeptWholeToTellAdviseLoopsApart)
{
    start();
    answerBoxes({});
    solveLoan("24");
    // Alike in their first 19 characters.
    const std::string first = "Schedule of the first loan, part A";
    const std::string second = "Schedule of the first loan, part B";
    DdeClient& c = client();
    DdeData data;
    for (const std::string& item : {first, second}) {
        ASSERT_EQ(c.advise(item), DdeResult::Ok) << item;
        ASSERT_EQ(c.nextData(data, 3000), DdeResult::Ok);
        EXPECT_EQ(data.item, item);
        EXPECT_EQ(slotsOf(item), 1) << item;
    }
    ASSERT_EQ(c.unadvise(first), DdeResult::Ok);
    typeInto(CALC_PERIODS_EDIT, "12");
    solve(CALC_PAYMENT_BUTTON);
    int updates = 0;
    while (c.nextData(data, 500) == DdeResult::Ok) {
        EXPECT_EQ(data.item, second) << "only the loop still advised hears of the new calculation";
        ++updates;
    }
    EXPECT_GE(updates, 1);
}

TEST_F(DdeServerTest, WildcardInitiateGetsADataConversation)
{
    start();
    answerBoxes({});
    auto c = std::make_unique<DdeClient>(*ddeLinkFolder());
    c->setIdle([this] { pump(); });
    ASSERT_EQ(c->initiate("", ""), DdeResult::Ok);
    EXPECT_EQ(c->answeredApplication(), "NSUMWISE");
    EXPECT_EQ(c->answeredTopic(), "DDEDATA");
    auto other = std::make_unique<DdeClient>(*ddeLinkFolder());
    other->setIdle([this] { pump(); });
    EXPECT_EQ(other->initiate("NSUMWISE", "SYSTEM", 500), DdeResult::NoServer);
    EXPECT_EQ(other->initiate("EXCEL", "DDEDATA", 500), DdeResult::NoServer);
}

TEST_F(DdeServerTest, OfTwoRunningProgramsOnlyTheMostRecentlyActiveAnswers)
{
    start();
    answerBoxes({});
    solveLoan();
    const std::string own = ddeListeningPath();
    // A second copy of the program, started after this one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child_.setProcessEnvironment(environment);
    child_.start(QCoreApplication::applicationDirPath() + "/nsumwisese", {"-i"});
    ASSERT_TRUE(child_.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    while (ddeSocketFiles(*ddeLinkFolder()).size() < 2 && waited.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_EQ(ddeSocketFiles(*ddeLinkFolder()).size(), 2u);
    QTest::qWait(50);

    // Every copy hears the initiate; count the answers.
    auto answers = [this] {
        int acks = 0;
        std::vector<int> fds;
        DdeFrame initiate;
        initiate.kind = DdeKind::Initiate;
        initiate.sequence = 1;
        initiate.from = 1;
        initiate.application = "NSUMWISE";
        initiate.topic = "DDEDATA";
        const std::string bytes = encodeDdeFrame(initiate);
        for (const std::string& path : ddeSocketFiles(*ddeLinkFolder())) {
            int fd = connectDdeSocket(path);
            if (fd >= 0 && writeAllDde(fd, bytes.data(), bytes.size(), 1000))
                fds.push_back(fd);
        }
        QElapsedTimer t;
        t.start();
        std::vector<DdeFrameReader> readers(fds.size());
        while (t.elapsed() < 1500) {
            pump();
            for (size_t i = 0; i < fds.size(); ++i) {
                pollfd p {fds[i], POLLIN, 0};
                char buffer[4096];
                if (poll(&p, 1, 0) > 0) {
                    ssize_t n = read(fds[i], buffer, sizeof buffer);
                    if (n > 0)
                        readers[i].feed(buffer, size_t(n));
                }
                while (auto f = readers[i].next())
                    acks += f->kind == DdeKind::Ack ? 1 : 0;
            }
            QTest::qWait(5);
        }
        for (int fd : fds)
            close(fd);
        return acks;
    };
    EXPECT_EQ(answers(), 1);
    EXPECT_EQ(request(client(), "ROWNUM"), "1") << "the copy started last answers";

    ddeNoteActivated();   // this copy's window activated again
    EXPECT_EQ(answers(), 1);
    EXPECT_EQ(request(client(), "ROWNUM"), std::to_string(shell().calc.state.count + 19));
}

} // namespace
