// The meter bar as a person sees it: how much of the bar is filled for a range and a position,
// the percentage it writes, and the bar past its range.
#include "../platform/support.h"

#include "controls/nsdll.h"

#include <QImage>

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF LIGHT = RGB(192, 192, 192);
constexpr COLORREF DARK = RGB(128, 128, 128);
constexpr int WIDTH = 200;
constexpr int HEIGHT = 24;   // the trough is inset by HEIGHT / 6 = 4 pixels

COLORREF at(const QImage& image, int x, int y)
{
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

class MeterBarTest : public PlatformTest {
protected:
    HWND meter(DWORD style, const char* text = "")
    {
        HWND parent = topWindow(WIDTH + 40, HEIGHT + 40);
        HWND hwnd = CreateWindow(METERBAR_CLASS, text, WS_CHILD | WS_VISIBLE | style, 10, 10, WIDTH,
                                 HEIGHT, parent, controlMenu(164), programInstance(), nullptr);
        EXPECT_TRUE(hwnd);
        return hwnd;
    }
    QImage picture(HWND hwnd)
    {
        UpdateWindow(hwnd);
        return grabWindowImage(hwnd).convertToFormat(QImage::Format_RGB32);
    }
    QImage drawn(DWORD style, int total, int done, const char* text = "")
    {
        HWND hwnd = meter(style, text);
        SendMessage(hwnd, MBM_SETTOTAL, static_cast<WPARAM>(total), 0);
        SendMessage(hwnd, MBM_SETDONE, static_cast<WPARAM>(done), 0);
        return picture(hwnd);
    }
};

TEST_F(MeterBarTest, StartsAtOneOfTwoAndKeepsWhatItIsTold)
{
    HWND hwnd = meter(MBS_PERCENT);
    EXPECT_EQ(SendMessage(hwnd, MBM_GETTOTAL, 0, 0), 2);
    EXPECT_EQ(SendMessage(hwnd, MBM_GETDONE, 0, 0), 1);
    SendMessage(hwnd, MBM_SETTOTAL, 1181, 0);
    SendMessage(hwnd, MBM_SETDONE, 40000, 0);
    EXPECT_EQ(SendMessage(hwnd, MBM_GETTOTAL, 0, 0), 1181);
    EXPECT_EQ(SendMessage(hwnd, MBM_GETDONE, 0, 0), 40000) << "positions are unsigned words";
}

// The filled block is done/total of the width, truncated; its top bevel (white, row 2) ends
// 3 pixels before the block's right edge, where the trough's face begins.
TEST_F(MeterBarTest, FilledBlockCoversTheFractionOfTheWidthTruncatedToWholePixels)
{
    struct Row {
        int total, done, filled;
    } rows[] = {
        {121, 60, 99},     // 200 × 60/121 = 99.17
        {121, 19, 31},     // the first position of an export: 200 × 19/121 = 31.4
        {4, 1, 50},
        {3, 2, 133},       // 133.33
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.done << " of " << row.total);
        QImage image = drawn(MBS_PERCENT, row.total, row.done);
        EXPECT_EQ(at(image, 1, 2), WHITE) << "the raised block's left bevel";
        EXPECT_EQ(at(image, row.filled - 3, 2), WHITE) << "the block's top bevel reaches its right end";
        EXPECT_EQ(at(image, row.filled - 3, HEIGHT - 2), DARK) << "its lower right bevel";
        EXPECT_EQ(at(image, row.filled - 2, 2), DARK) << "its right bevel";
        EXPECT_EQ(at(image, row.filled - 1, 2), LIGHT) << "beyond the block, above the trough";
        EXPECT_EQ(at(image, row.filled - 1, 5), DARK) << "the trough starts 2 pixels inside the block";
        EXPECT_EQ(at(image, WIDTH - 20, 5), DARK) << "the trough's sunken top edge";
        EXPECT_EQ(at(image, WIDTH - 20, 18), WHITE) << "the trough's lower edge";
        EXPECT_EQ(at(image, WIDTH - 2, 3), LIGHT) << "the trough stops a sixth of the height short";
        EXPECT_EQ(at(image, 0, 0), BLACK) << "the window-frame line";
        EXPECT_EQ(at(image, WIDTH - 1, HEIGHT - 1), BLACK);
    }
}

TEST_F(MeterBarTest, AnEmptyBarIsOneTroughAndAPositionPastTheRangeFillsTheWholeBar)
{
    QImage empty = drawn(MBS_PERCENT, 121, 0);
    EXPECT_EQ(at(empty, 1, 2), LIGHT) << "no raised block below 5 pixels";
    EXPECT_EQ(at(empty, 20, 5), DARK);

    QImage past = drawn(MBS_PERCENT, 121, 150);
    for (int x = 2; x < WIDTH - 1; x += 7)
        EXPECT_EQ(at(past, x, 2), WHITE) << "x " << x;
    EXPECT_NE(at(past, WIDTH - 10, 5), DARK) << "no trough";
}

// The percentage is the number right-aligned in three places, a blank and "%": the bar with
// the percentage looks exactly like the same bar showing that text as its window text.
TEST_F(MeterBarTest, WritesThePercentageInThreePlacesFollowedByBlankAndPercentSign)
{
    struct Row {
        int total, done;
        const char* text;
    } rows[] = {
        {121, 60, " 49 %"},
        {121, 121, "100 %"},
        {121, 150, "123 %"},   // past the range the percentage goes beyond 100
        {121, 0, "  0 %"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QImage percent = drawn(MBS_PERCENT, row.total, row.done);
        QImage text = drawn(0, row.total, row.done, row.text);
        QImage blank = drawn(0, row.total, row.done, "");
        EXPECT_TRUE(percent == text);
        EXPECT_FALSE(percent == blank) << "something was written";
    }
}

TEST_F(MeterBarTest, WithoutThePercentStyleShowsItsWindowTextUpTo63Characters)
{
    std::string longText(63, 'W');
    QImage cut = drawn(0, 2, 1, (longText + "XYZ").c_str());
    QImage exact = drawn(0, 2, 1, longText.c_str());
    EXPECT_TRUE(cut == exact);
}

TEST_F(MeterBarTest, ATotalOfZeroPaintsAnEmptyBarWithoutAPercentage)
{
    QImage zero = drawn(MBS_PERCENT, 0, 5);
    QImage blank = drawn(0, 121, 0, "");
    EXPECT_TRUE(zero == blank);
}

} // namespace
