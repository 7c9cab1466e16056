// The one-line status bar the main window draws along the bottom of its client area, below
// the view. It is not a child window: the main window lays it out once (its size is fixed),
// paints it on every WM_PAINT and changes its one message pane's text when the calculation's
// state changes. The pane shows only the leading characters whose count times the font's
// average character width fits its width.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

class StatusBar {
public:
    // layoutStatusBar: with client rectangle c and font height t, the bar is the bottom t + 8
    // pixels of c, and the pane runs from x 3 to c.right - 3, 3 pixels below the bar's top, t + 2
    // pixels high. The text starts empty.
    void layout(HWND window);
    void layout(const RECT& client, int fontHeight, int averageCharWidth);
    // setStatusText: the caller invalidates the window.
    void setText(std::string_view text);
    // paintStatusBar: inside the window's BeginPaint/EndPaint.
    void paint(HDC dc) const;

    bool laidOut() const { return laidOut_; }
    const RECT& bar() const { return bar_; }
    const RECT& pane() const { return pane_; }
    const std::string& text() const { return text_; }
    // The part of the text that is drawn.
    std::string_view shownText() const { return std::string_view(text_).substr(0, fitting_); }

private:
    void fit();

    bool laidOut_ = false;
    RECT bar_;
    RECT pane_;
    int averageCharWidth_ = 0;
    std::string text_;
    size_t fitting_ = 0;
};
