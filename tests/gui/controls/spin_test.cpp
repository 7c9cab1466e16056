// The spin control: its one notification at creation, the steps and wraps of its arrows, the
// auto-repeat while an arrow is held, and the arrows and highlight a person sees.
#include "../platform/support.h"

#include "controls/nsdll.h"

#include <QCursor>
#include <QImage>

namespace {

constexpr int SPIN_ID = 301;
constexpr int WIDTH = 16;
constexpr int HEIGHT = 24;   // the halves meet at y = (24 - 1) / 2 = 11

COLORREF at(const QImage& image, int x, int y)
{
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

constexpr COLORREF FACE = RGB(192, 192, 192);
constexpr COLORREF INVERTED_FACE = RGB(63, 63, 63);
constexpr COLORREF BLACK = RGB(0, 0, 0);

std::vector<int> notifiedValues()
{
    std::vector<int> values;
    for (const Seen& s : seenOf(WM_COMMAND))
        if (s.wParam == SPIN_ID && HIWORD(s.lParam) == SPN_CHANGED)
            values.push_back(static_cast<int>(SendDlgItemMessage(s.hwnd, SPIN_ID, SPM_GETVALUE, 0, 0)));
    return values;
}

class SpinTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        dialog = modeless(dialogTemplate({{SPIN_ID, SPIN_CLASS, "", WS_VISIBLE, 20, 20, 8, 12}}));
        spin = GetDlgItem(dialog, SPIN_ID);
        ASSERT_TRUE(spin);
        MoveWindow(spin, 30, 30, WIDTH, HEIGHT, TRUE);
    }
    void setRange(int minimum, int maximum)
    {
        SendMessage(spin, SPM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
    }
    void setValue(int value) { SendMessage(spin, SPM_SETVALUE, static_cast<WPARAM>(static_cast<WORD>(value)), 1); }
    int value() { return static_cast<int>(SendMessage(spin, SPM_GETVALUE, 0, 0)); }
    // Puts the cursor over the upper or the lower arrow.
    void pointAt(bool upper)
    {
        POINT p{WIDTH / 2, upper ? 4 : HEIGHT - 5};
        ClientToScreen(spin, &p);
        QCursor::setPos(p.x, p.y);
    }
    QImage picture()
    {
        UpdateWindow(spin);
        return grabWindowImage(spin).convertToFormat(QImage::Format_RGB32);
    }

    HWND dialog = nullptr;
    HWND spin = nullptr;
};

TEST_F(SpinTest, CreationNotifiesTheParentOnceForTheValueZero)
{
    std::vector<int> values = notifiedValues();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(SendMessage(spin, SPM_GETRANGE, 0, 0), 0) << "range (0, 0)";
    seen().clear();
    SendMessage(spin, SPM_SETVALUE, 7, 1);
    EXPECT_TRUE(notifiedValues().empty()) << "lParam 1 stores without telling";
    SendMessage(spin, SPM_SETVALUE, static_cast<WORD>(-7), 0);
    EXPECT_EQ(notifiedValues(), std::vector<int>{-7}) << "values are signed";
}

TEST_F(SpinTest, StepsCountWithinTheRangeWrapAtTheEndsAndPullStrayValuesIn)
{
    struct Row {
        int minimum, maximum, start;
        bool up;
        int expected;   // start when nothing changes (and nothing is told)
    } rows[] = {
        {1, 5, 5, true, 1},      // up from the maximum wraps to the minimum
        {1, 5, 1, false, 5},     // down from the minimum wraps to the maximum
        {1, 5, 3, true, 4},
        {1, 5, 3, false, 2},
        {1, 5, 9, true, 1},      // outside: up goes to the minimum
        {1, 5, 9, false, 5},     // outside: down goes to the maximum
        {1, 5, -3, true, 1},
        {-10, -2, -2, false, -3}, // signed ends
        {-10, -2, -10, false, -2},
        {4, 4, 4, true, 4},      // a range of one value never changes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "range " << row.minimum << ".." << row.maximum << " at "
                                        << row.start << (row.up ? " up" : " down"));
        setRange(row.minimum, row.maximum);
        setValue(row.start);
        pointAt(row.up);
        seen().clear();
        SendMessage(spin, SPM_STEP, 0, 0);
        EXPECT_EQ(value(), row.expected);
        std::vector<int> told = notifiedValues();
        if (row.expected == row.start)
            EXPECT_TRUE(told.empty());
        else
            EXPECT_EQ(told, std::vector<int>{row.expected}) << "one WM_COMMAND with code 1";
    }
}

TEST_F(SpinTest, AStepWithTheCursorOutsideTheControlDoesNothing)
{
    setRange(1, 5);
    setValue(3);
    POINT p{WIDTH + 5, 4};
    ClientToScreen(spin, &p);
    QCursor::setPos(p.x, p.y);
    seen().clear();
    SendMessage(spin, SPM_STEP, 0, 0);
    EXPECT_EQ(value(), 3);
    EXPECT_TRUE(notifiedValues().empty());
}

TEST_F(SpinTest, PaintsTwoBlackArrowsOnTheButtonFaceWithoutALeftEdge)
{
    QImage image = picture();
    const int right = WIDTH - 1, bottom = HEIGHT - 1;   // after the shrink
    const int mx = right / 2, my = bottom / 2;
    EXPECT_EQ(at(image, mx, my - 3), BLACK) << "up arrow";
    EXPECT_EQ(at(image, mx, my + 3), BLACK) << "down arrow";
    EXPECT_EQ(at(image, mx, 1), FACE) << "above the up arrow's tip";
    EXPECT_EQ(at(image, 2, my - 5), FACE) << "beside the up arrow";
    EXPECT_EQ(at(image, 2, bottom - 3), FACE) << "beside the down arrow's tip";
    EXPECT_EQ(at(image, 5, 0), BLACK) << "top edge";
    EXPECT_EQ(at(image, right, 5), BLACK) << "right edge";
    EXPECT_EQ(at(image, 5, bottom), BLACK) << "bottom edge";
    EXPECT_EQ(at(image, 5, my), BLACK) << "divider";
    EXPECT_EQ(at(image, 0, 5), FACE) << "no left edge";
}

// Holding the upper arrow counts up at once and then every 150 ms; sliding the pressed cursor
// onto the lower arrow reverses the direction and moves the highlight with it; releasing the
// button ends the repeat and removes the highlight.
TEST_F(SpinTest, HoldingAnArrowRepeatsEvery150MsAndSlidingToTheOtherArrowReverses)
{
    setRange(0, 10);
    setValue(5);
    std::vector<int> values;
    std::vector<DWORD> ticks;
    std::vector<QImage> pictures;
    reaction() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool&) -> LRESULT {
        if (message != WM_COMMAND || wParam != SPIN_ID || HIWORD(lParam) != SPN_CHANGED)
            return 0;
        values.push_back(value());
        ticks.push_back(GetTickCount());
        pictures.push_back(grabWindowImage(spin).convertToFormat(QImage::Format_RGB32));
        if (values.size() == 2)
            pointAt(false);
        if (values.size() == 4)
            QTest::mouseRelease(widget(spin), Qt::LeftButton, Qt::NoModifier, QPoint(WIDTH / 2, HEIGHT - 5));
        return 0;
    };
    pointAt(true);
    QApplication::processEvents();   // the cursor's own move arrives before the press
    QTest::mousePress(widget(spin), Qt::LeftButton, Qt::NoModifier, QPoint(WIDTH / 2, 4));
    pump({dialog});
    reaction() = nullptr;

    EXPECT_EQ(values, (std::vector<int>{6, 7, 6, 5}));
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], 150u) << "step " << i;
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(at(pictures[0], 2, 2), INVERTED_FACE) << "the pressed upper half is inverted";
    EXPECT_EQ(at(pictures[0], 2, HEIGHT - 4), FACE);
    EXPECT_EQ(at(pictures[2], 2, 2), FACE) << "the highlight moved to the lower half";
    EXPECT_EQ(at(pictures[2], 2, HEIGHT - 4), INVERTED_FACE);
    QImage after = picture();
    EXPECT_EQ(at(after, 2, 2), FACE);
    EXPECT_EQ(at(after, 2, HEIGHT - 4), FACE);
}

} // namespace
