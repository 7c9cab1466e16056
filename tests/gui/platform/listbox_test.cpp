// List boxes show whole rows: the height a template or a move gives them shrinks to the most
// rows that fit, unless the list asks to keep it (LBS_NOINTEGRALHEIGHT); every row has the
// list's one row height: the font's line, and a pixel more above and below it in an
// owner-drawn list.
#include "support.h"

#include <QListWidget>

#include <cstring>

namespace {

class ListBoxTest : public PlatformTest {
protected:
    HWND listIn(HWND dialog) { return GetDlgItem(dialog, 166); }
    QListWidget* listWidget(HWND list) { return qobject_cast<QListWidget*>(widget(list)); }
    int rowHeight(HWND list) { return int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)); }
    // Rows of text, or item data for an owner-drawn list without strings.
    void fill(HWND list, int rows)
    {
        const bool texts = !(GetWindowLong(list, GWL_STYLE) & LBS_OWNERDRAWFIXED);
        for (int i = 0; i < rows; ++i)
            SendMessage(list, LB_INSERTSTRING, WPARAM(-1), texts ? reinterpret_cast<LPARAM>("row") : LPARAM(i));
    }
};

TEST_F(ListBoxTest, TheListShowsWholeRowsUnlessItKeepsItsHeight)
{
    const DWORD ownerDrawn = LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | WS_BORDER | WS_VSCROLL | WS_VISIBLE;
    const DWORD texts = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_VISIBLE;
    struct Case {
        const char* name;
        DWORD style;
        int height;      // dialog units
        bool integral;
    } cases[] = {
        {"owner-drawn, the schedule's 138 units", ownerDrawn, 138, true},
        {"owner-drawn, 80 units", ownerDrawn, 80, true},
        {"texts, 61 units", texts, 61, true},
        {"texts, a height that keeps its part row", texts | LBS_NOINTEGRALHEIGHT, 61, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = modeless(dialogTemplate({{166, "ListBox", "", c.style, 4, 4, 150, c.height}}, WS_POPUP | WS_CAPTION | WS_VISIBLE));
        HWND list = listIn(dialog);
        fill(list, 60);
        pump();
        QListWidget* l = listWidget(list);
        ASSERT_NE(l, nullptr);
        const int row = rowHeight(list);
        const int line = QFontMetrics(l->font()).height();
        EXPECT_EQ(row, (c.style & LBS_OWNERDRAWFIXED) ? line + 2 : line);
        EXPECT_EQ(l->visualItemRect(l->item(0)).height(), row);
        const int visible = l->viewport()->height();
        if (c.integral) {
            EXPECT_EQ(visible % row, 0) << "viewport " << visible << ", row " << row;
            // The last row the list shows ends at its bottom edge.
            const int rows = visible / row;
            RECT last{};
            ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, WPARAM(rows - 1), reinterpret_cast<LPARAM>(&last)), 0);
            RECT next{};
            ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, WPARAM(rows), reinterpret_cast<LPARAM>(&next)), 0);
            EXPECT_LE(last.bottom - l->viewport()->y(), visible);
            EXPECT_GE(next.top - l->viewport()->y(), visible) << "no part of a further row shows";
        } else {
            EXPECT_NE(visible % row, 0) << "the height asked for is kept, a part row included";
        }
        DestroyWindow(dialog);
    }
}

TEST_F(ListBoxTest, ANewRowHeightOrFontRefitsTheHeightFirstAskedFor)
{
    HWND dialog = modeless(dialogTemplate({}));
    const int asked = 200;
    HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED,
                             0, 0, 120, asked, dialog, reinterpret_cast<HMENU>(166), programInstance(), nullptr);
    ASSERT_NE(list, nullptr);
    fill(list, 40);
    pump();
    QListWidget* l = listWidget(list);
    const int frame = l->height() - l->viewport()->height();
    struct Step {
        int rowHeight;
        int rows;   // whole rows in the 200 pixels asked for, less the frame
    } steps[] = {{31, (asked - frame) / 31}, {10, (asked - frame) / 10}, {23, (asked - frame) / 23}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.rowHeight);
        ASSERT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, step.rowHeight), 0);
        pump();
        EXPECT_EQ(rowHeight(list), step.rowHeight);
        EXPECT_EQ(l->viewport()->height(), step.rows * step.rowHeight) << "shrunk from, and grown back towards, 200 pixels";
    }
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 256), LB_ERR);
    EXPECT_EQ(rowHeight(list), 23);

    // A list of texts takes its rows' height from its font, and refits when the font changes.
    HWND texts = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 130, 0, 120, 97,
                              dialog, reinterpret_cast<HMENU>(167), programInstance(), nullptr);
    ASSERT_NE(texts, nullptr);
    fill(texts, 20);
    LOGFONT big{};
    big.lfHeight = -24;
    std::strcpy(big.lfFaceName, "Helv");
    HFONT large = CreateFontIndirect(&big);
    SendMessage(texts, WM_SETFONT, reinterpret_cast<WPARAM>(large), TRUE);
    pump();
    const int row = rowHeight(texts);
    EXPECT_EQ(row, QFontMetrics(listWidget(texts)->font()).height());
    EXPECT_GT(row, 20);
    EXPECT_EQ(listWidget(texts)->viewport()->height(), (97 - frame) / row * row);
    DestroyWindow(texts);
    DeleteObject(large);
}

} // namespace
