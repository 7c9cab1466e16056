#include "uiservices/statusbar.h"

#include "platform/platform.h"

void StatusBar::layout(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    layout(client, metrics.tmHeight, metrics.tmAveCharWidth);
}

void StatusBar::layout(const RECT& client, int fontHeight, int averageCharWidth)
{
    const int height = fontHeight + 8;
    bar_ = RECT{client.left, client.bottom - height, client.right, client.bottom};
    pane_ = RECT{3, bar_.top + 3, client.right - 3, bar_.top + fontHeight + 5};
    averageCharWidth_ = averageCharWidth;
    laidOut_ = true;
    text_.clear();
    fit();
}

void StatusBar::setText(std::string_view text)
{
    text_.assign(text);
    fit();
}

void StatusBar::fit()
{
    const int width = pane_.right - pane_.left;
    if (averageCharWidth_ <= 0) {
        fitting_ = 0;
        return;
    }
    const size_t room = width <= 0 ? 0 : size_t(width / averageCharWidth_);
    fitting_ = text_.size() < room ? text_.size() : room;
}

void StatusBar::paint(HDC dc) const
{
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    FillRect(dc, &bar_, face);

    HGDIOBJ oldPen = SelectObject(dc, black);
    MoveTo(dc, bar_.left, bar_.top);
    LineTo(dc, bar_.right, bar_.top);
    SelectObject(dc, white);
    MoveTo(dc, bar_.left, bar_.top + 1);
    LineTo(dc, bar_.right, bar_.top + 1);

    // The pane is framed sunken: white along the bottom and right, black along the top and left.
    MoveTo(dc, pane_.left, pane_.bottom);
    LineTo(dc, pane_.right, pane_.bottom);
    LineTo(dc, pane_.right, pane_.top);
    SelectObject(dc, black);
    LineTo(dc, pane_.left, pane_.top);
    LineTo(dc, pane_.left, pane_.bottom);
    SelectObject(dc, oldPen);

    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkColor(dc, RGB(192, 192, 192));
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string_view shown = shownText();
    TextOut(dc, pane_.left + 1, pane_.top + 1, shown.data(), int(shown.size()));
    SelectObject(dc, oldFont);

    DeleteObject(white);
    DeleteObject(black);
    DeleteObject(face);
}
