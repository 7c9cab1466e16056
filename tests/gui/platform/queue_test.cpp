// The queue: post order, sent against posted, PeekMessage pumping, timers, WM_QUIT and what
// happens to messages of a destroyed window.
#include "support.h"

#include <QElapsedTimer>

namespace {

// Puts messages into the queue by posting, sending and setting timers, then checks what comes out
// and in which order. Some tests drain the queue with pump(), which dispatches to the recording
// window; others take messages by hand with PeekMessage or GetMessage and look at the MSG itself.
// What the window procedure received is read back from the shared log through privateOrder() and
// seenOf(), so a message taken by hand shows there only if the test also dispatches it.
constexpr UINT PRIVATE_A = WM_USER + 1;
constexpr UINT PRIVATE_B = WM_USER + 2;
constexpr UINT PRIVATE_C = WM_USER + 3;

// Folds message and wParam into one number, so PRIVATE_A with wParam 2 becomes PRIVATE_A * 100 +
// 2. The numbers stay distinct only while wParam is below 100. The range check drops creation,
// paint and other messages the window receives anyway.
std::vector<WPARAM> privateOrder()
{
    std::vector<WPARAM> order;
    for (const Seen& s : seen())
        if (s.message >= PRIVATE_A && s.message <= PRIVATE_C)
            order.push_back(s.message * 100 + s.wParam);
    return order;
}

using QueueTest = PlatformTest;

TEST_F(QueueTest, PostedMessagesRunInPostOrderAfterTheHandlerReturns)
{
    HWND hwnd = topWindow();
    // A handler that posts two messages and sends one: the sent one runs inside it, the
    // posted ones after it, in the order they were posted, before anything posted later.
    reaction() = [](HWND h, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        // The test on wParam keeps the second PRIVATE_A, posted with 2, from posting and sending
        // all over again.
        if (message == PRIVATE_A && wParam == 1) {
            PostMessage(h, PRIVATE_B, 1, 0);
            PostMessage(h, PRIVATE_B, 2, 0);
            SendMessage(h, PRIVATE_C, 1, 0);
            // Written straight into the log, not sent: PRIVATE_C ahead of this 99 proves that the
            // send finished inside the handler.
            seen().push_back({h, PRIVATE_A, 99, 0});   // the handler's end
            handled = true;
        }
        return 0;
    };
    PostMessage(hwnd, PRIVATE_A, 1, 0);
    PostMessage(hwnd, PRIVATE_A, 2, 0);
    EXPECT_TRUE(privateOrder().empty()) << "posting runs nothing";
    pump();
    // PRIVATE_A with 2 was queued before the handler ran, so it comes ahead of both PRIVATE_B
    // messages the handler posted.
    std::vector<WPARAM> expected{PRIVATE_A * 100 + 1, PRIVATE_C * 100 + 1, PRIVATE_A * 100 + 99,
                                 PRIVATE_A * 100 + 2, PRIVATE_B * 100 + 1, PRIVATE_B * 100 + 2};
    EXPECT_EQ(privateOrder(), expected);
}

TEST_F(QueueTest, SendMessageReturnsTheProcedureResultAtOnce)
{
    HWND hwnd = topWindow();
    reaction() = [](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        // Only PRIVATE_A is claimed; for any other message the result below is dropped and
        // DefWindowProc answers.
        handled = message == PRIVATE_A;
        return static_cast<LRESULT>(wParam * 2);
    };
    EXPECT_EQ(SendMessage(hwnd, PRIVATE_A, 21, 0), 42);
    EXPECT_EQ(SendMessage(nullptr, PRIVATE_A, 21, 0), 0) << "no window, no call";
}

TEST_F(QueueTest, PeekMessageFiltersAndLeavesOrTakes)
{
    HWND first = topWindow();
    HWND second = topWindow();
    PostMessage(first, PRIVATE_A, 1, 0);
    PostMessage(second, PRIVATE_B, 2, 0);
    PostMessage(first, PRIVATE_C, 3, 0);
    MSG msg;
    // The window filter passes over the older PRIVATE_A, which belongs to the first window.
    ASSERT_TRUE(PeekMessage(&msg, second, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, PRIVATE_B);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, PRIVATE_C, PRIVATE_C, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u) << "a range skips earlier messages";
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, PRIVATE_A);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, PRIVATE_B) << "PM_NOREMOVE left it in place";
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(clock.elapsed(), 1000) << "an empty queue does not block";
}

TEST_F(QueueTest, PeekMessagePumpsQtEventsSoInputAndTimersArriveDuringLongWork)
{
    HWND hwnd = topWindow();
    ASSERT_TRUE(SetTimer(hwnd, 7, 20, nullptr));
    // A long computation that only peeks, as the engine's pump does: the timer's message
    // arrives without any Qt event loop running.
    QElapsedTimer clock;
    clock.start();
    MSG msg;
    bool gotTimer = false;
    // The time limit ends the loop with a failed check instead of a hang if the timer never
    // arrives.
    while (!gotTimer && clock.elapsed() < 3000) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.wParam == 7)
                gotTimer = true;
            // Without the dispatch the window procedure would never log WM_TIMER, and the checks
            // on seenOf() below would fail.
            DispatchMessage(&msg);
        }
    }
    EXPECT_TRUE(gotTimer);
    ASSERT_FALSE(seenOf(WM_TIMER).empty());
    EXPECT_EQ(seenOf(WM_TIMER).front().hwnd, hwnd);
    KillTimer(hwnd, 7);
}

TEST_F(QueueTest, TimerMessagesDoNotPileUpAndStopWhenKilled)
{
    HWND hwnd = topWindow();
    ASSERT_EQ(SetTimer(hwnd, 5, 40, nullptr), 5u);
    QTest::qWait(400);   // about ten periods pass while nobody takes messages
    MSG msg;
    int timers = 0;
    while (PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
        ++timers;
    // One is pending; a second may just have come due while the queue was being emptied.
    EXPECT_GE(timers, 1);
    EXPECT_LE(timers, 2) << "timer messages do not pile up";
    EXPECT_TRUE(KillTimer(hwnd, 5));
    // Longer than the 40 ms period, so a timer still running would have come due again by now.
    QTest::qWait(50);
    EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(KillTimer(hwnd, 5));
}

// A timer procedure is a plain function and can capture nothing, so its calls are kept in a static
// list, which the test clears before use.
std::vector<UINT>& timerProcCalls()
{
    static std::vector<UINT> calls;
    return calls;
}

void TESTTIMERPROC(HWND, UINT message, UINT id, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    timerProcCalls().push_back(id);
}

TEST_F(QueueTest, ATimerProcedureTakesTheTimerInsteadOfTheWindow)
{
    HWND hwnd = topWindow();
    timerProcCalls().clear();
    ASSERT_TRUE(SetTimer(hwnd, 2, 10, TESTTIMERPROC));
    // Leaves room for several 10 ms periods; the procedure is then reached through the dispatch in
    // pump().
    QTest::qWait(40);
    pump();
    KillTimer(hwnd, 2);
    ASSERT_FALSE(timerProcCalls().empty());
    for (UINT id : timerProcCalls())
        EXPECT_EQ(id, 2u);
    EXPECT_TRUE(seenOf(WM_TIMER).empty());
}

TEST_F(QueueTest, NoTimerCanBeHadBeyondTheLimit)
{
    HWND hwnd = topWindow();
    setTimerLimitForTesting(0);
    // EXPECT rather than ASSERT, so a failure here still reaches the next line, which lifts the
    // limit.
    EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 0u);
    setTimerLimitForTesting(std::nullopt);
    // The same window and id now succeed, which shows that the limit alone caused the refusal.
    EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
    KillTimer(hwnd, 1);
}

TEST_F(QueueTest, QuitComesAfterTheMessagesPostedBeforeIt)
{
    HWND hwnd = topWindow();
    PostMessage(hwnd, PRIVATE_A, 1, 0);
    PostQuitMessage(3);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, PRIVATE_A);
    // GetMessage returns false for WM_QUIT yet still fills msg, whose wParam carries the exit code
    // 3.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, ADestroyedWindowGetsNothingMoreAndIsNoLongerAWindow)
{
    HWND hwnd = topWindow();
    ASSERT_TRUE(SetTimer(hwnd, 1, 5, nullptr));
    // Both a running timer and a queued message are outstanding when the window goes, so each has
    // a chance to turn up afterwards.
    PostMessage(hwnd, PRIVATE_A, 1, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, PRIVATE_A, 2, 0));
    // Checked before any pumping: WM_DESTROY is sent during DestroyWindow, not queued.
    EXPECT_EQ(seenOf(WM_DESTROY).size(), 1u);
    QTest::qWait(30);
    pump();
    EXPECT_TRUE(privateOrder().empty());
    EXPECT_TRUE(seenOf(WM_TIMER).empty());
}

TEST_F(QueueTest, WindowExtraBytesHoldWordsAndLongs)
{
    HWND hwnd = topWindow();
    SetWindowWord(hwnd, 0, 0x1234);
    SetWindowWord(hwnd, 2, 0xABCD);
    EXPECT_EQ(GetWindowWord(hwnd, 0), 0x1234);
    // The low word comes first: 0x1234 at offset 0 and 0xABCD at offset 2 read together as
    // 0xABCD1234. The cast is needed because the top bit is set, which makes the signed long
    // negative.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwnd, 0)), 0xABCD1234u);
    // A word at offset 3 would need bytes 3 and 4, but the class has only bytes 0 to 3.
    EXPECT_EQ(GetWindowWord(hwnd, 3), 0) << "past the class's bytes";
}

} // namespace
