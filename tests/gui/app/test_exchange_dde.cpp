// The program as a DDE server, spoken to over the data link by the client end the
// command-line tool uses: the data topic's items, commands and advise loops with their limits,
// the TRANSMIT topic's three endings, and two running copies of which only one answers.
#include "test_dde_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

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
    // The server serves the next request at once; the acknowledgement is awaited meanwhile.
    DdeData answer;
    EXPECT_EQ(c.request("ROWNUM", answer, DDE_CF_TEXT, 1000), DdeResult::Ok);
    EXPECT_EQ(ddeServerState().pendingAcks.size(), 1u);
    // After its 3 seconds it counts as refused and its block is freed.
    QElapsedTimer waited;
    waited.start();
    while (!ddeServerState().pendingAcks.empty() && waited.elapsed() < 6000) {
        pump();
        QTest::qWait(20);
    }
    EXPECT_GE(waited.elapsed(), 2500);
    EXPECT_TRUE(ddeServerState().pendingAcks.empty());
    EXPECT_EQ(liveGlobalBlocks(), blocks);
    // With the acknowledgement given, the next update goes through as usual.
    ASSERT_EQ(c.nextData(data, 100, true), DdeResult::Timeout);
}

// Peers that ask for acknowledgements and never give them do not hold the window: updates to
// all of them go out together while the window keeps taking input, a peer that hangs up ends
// its wait at once, and closing the program waits about 3 seconds in all, not 3 per peer.
TEST_F(DdeServerTest, SilentPeersNeverFreezeTheWindow)
{
    start();
    answerBoxes({});
    solveLoan("24");
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(50);
    std::vector<DdeClient*> silent;
    for (int i = 0; i < 5; ++i) {
        DdeClient& c = client();
        ASSERT_EQ(c.advise("S", DDE_FACKREQ), DdeResult::Ok);   // its data is never acknowledged
        silent.push_back(&c);
    }
    typeInto(CALC_PERIODS_EDIT, "36");
    solve(CALC_PAYMENT_BUTTON);
    typeInto(CALC_PERIODS_EDIT, "48");
    EXPECT_EQ(QString::fromStdString(fieldText(CALC_PERIODS_EDIT)).trimmed(), QStringLiteral("48"));
    EXPECT_LT(longest, 1000) << "the window stood still waiting for acknowledgements";
    const size_t waiting = ddeServerState().pendingAcks.size();
    EXPECT_GE(waiting, 10u) << "every peer's waits run side by side";

    // A peer that hangs up ends its waits at once.
    EXPECT_EQ(silent[0]->terminate(), DdeResult::Ok);
    pump();
    EXPECT_EQ(ddeServerState().pendingAcks.size(), waiting - waiting / 5);

    // Closing: the four silent peers do not answer the TERMINATE.
    for (DdeClient* c : silent)
        c->setIdle(nullptr);
    HWND main = shell().mainWindow;
    QElapsedTimer closing;
    closing.start();
    PostMessage(main, WM_CLOSE, 0, 0);
    while (IsWindow(main) && closing.elapsed() < 20000)
        pump();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_LT(closing.elapsed(), 5000) << "3 seconds in all, not 3 for each peer";
    EXPECT_GE(closing.elapsed(), 2500) << "each peer had its 3 seconds to answer";
}

// Service and topic are matched without regard to case.
TEST_F(DdeServerTest, ServiceAndTopicInAnyCase)
{
    start();
    answerBoxes({});
    struct Case {
        const char* service;
        const char* topic;
        const char* answered;
    } cases[] = {{"nsumwise", "ddedata", "DDEDATA"}, {"NsUmWiSe", "DdeData", "DDEDATA"},
                 {"nsumwise", "transmit", "TRANSMIT"}};
    for (const Case& c : cases) {
        auto conversation = std::make_unique<DdeClient>(*ddeLinkFolder());
        conversation->setIdle([this] { pump(); });
        ASSERT_EQ(conversation->initiate(c.service, c.topic), DdeResult::Ok) << c.service << " " << c.topic;
        EXPECT_EQ(conversation->answeredApplication(), "NSUMWISE");
        EXPECT_EQ(conversation->answeredTopic(), c.answered);
        EXPECT_EQ(conversation->terminate(), DdeResult::Ok);
        pump();
    }
    auto other = std::make_unique<DdeClient>(*ddeLinkFolder());
    other->setIdle([this] { pump(); });
    EXPECT_EQ(other->initiate("nsumwise", "other", 500), DdeResult::NoServer);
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
    solveLoan("24");
    struct Case {
        const char* what;
        bool secondMacro;   // a second macro asks while the first waits: it gets no answer
        bool giveUp;        // the macro ends the conversation before any answer
        bool userFirst;     // the user chooses DDE Transmit before the macro's command arrives
        bool minimized;
    };
    const Case cases[] = {
        {"the macro gives up before any answer", false, true, false, false},
        {"a second macro while one waits", true, false, false, true},
        {"the user is quicker than the macro's command", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(calcState(), CALCSTATE_VALID);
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
            EXPECT_EQ(copied, scheduleText(true, false));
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

// DDE Transmit without a valid calculation says so and sends nothing: the macro waits on
// until the user has a calculation to transmit.
TEST_F(DdeServerTest, DdeTransmitWithoutAValidCalculationSaysSoAndTheMacroWaitsOn)
{
    start();
    answerBoxes({IDOK});
    DdeClient& macro = client("TRANSMIT");
    bool refused = false;
    later(100, [&] {
        choose(IDM_DDE_TRANSMIT);
        refused = boxes().size() == 1 && boxes()[0].text == "Current calculation is not valid."
            && shell().transmitArmed && menuItemEnabled(IDM_DDE_TRANSMIT)
            && !IsIconic(shell().mainWindow);
        later(100, [&] {
            solveLoan("24");
            choose(IDM_DDE_TRANSMIT);
        });
    });
    std::string copied;
    ASSERT_EQ(macro.execute("[CLIPBOARD]", &copied, 20000), DdeResult::Ok);
    EXPECT_TRUE(refused) << "the first choice answered 950 and left the macro waiting";
    EXPECT_EQ(copied, scheduleText(true, false));
    EXPECT_EQ(macro.terminate(), DdeResult::Ok);
    pump();
    EXPECT_TRUE(IsIconic(shell().mainWindow));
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
