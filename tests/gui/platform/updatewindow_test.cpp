// UpdateWindow paints before it returns, children included, so work that runs no message loop
// (a long file export with its meter) still shows its progress.
#include "support.h"

namespace {

class UpdateWindowTest : public PlatformTest {};

TEST_F(UpdateWindowTest, PaintsTheWindowAndItsInvalidChildrenAtOnce)
{
    HWND top = topWindow();
    HWND child = CreateWindow(recordingClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top,
                              controlMenu(7), programInstance(), nullptr);
    HWND grandchild = CreateWindow(recordingClass(), "", WS_CHILD | WS_VISIBLE, 2, 2, 20, 10, child,
                                   controlMenu(8), programInstance(), nullptr);
    pump();
    UpdateWindow(top);
    seen().clear();

    InvalidateRect(grandchild, nullptr, FALSE);
    UpdateWindow(top);
    std::vector<Seen> paints = seenOf(WM_PAINT);
    ASSERT_EQ(paints.size(), 1u) << "only what is invalid is painted";
    EXPECT_EQ(paints[0].hwnd, grandchild);

    seen().clear();
    InvalidateRect(top, nullptr, FALSE);
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(top);
    paints = seenOf(WM_PAINT);
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, top) << "the window first, then its children";
    EXPECT_EQ(paints[1].hwnd, child);
}

} // namespace
