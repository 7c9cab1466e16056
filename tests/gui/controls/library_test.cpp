// The library's load and unload: both classes registered by the load that ran with this
// program, gone after the unload and back after a new load; a load that meets a class of the
// same name already registered fails and leaves nothing of itself behind.
#include "../platform/support.h"

#include "controls/nsdll.h"

namespace {

bool registered(const char* name) { return GetClassInfo(programInstance(), name, nullptr) != FALSE; }

TEST(ControlLibrary, LoadRegistersBothClassesAndUnloadRemovesThem)
{
    EXPECT_TRUE(controlLibraryLoaded());
    EXPECT_TRUE(registered("nsmeterbar"));
    EXPECT_TRUE(registered("NSSPIN")) << "class names compare without regard to case";
    WNDCLASS meter;
    ASSERT_TRUE(GetClassInfo(programInstance(), "nsmeterbar", &meter));
    EXPECT_EQ(meter.style, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(meter.cbWndExtra, 4);
    WNDCLASS spin;
    ASSERT_TRUE(GetClassInfo(programInstance(), "NSSpin", &spin));
    EXPECT_EQ(spin.cbWndExtra, 8);

    EXPECT_EQ(WEP(0), 1);
    EXPECT_FALSE(registered("nsmeterbar"));
    EXPECT_FALSE(registered("NSSpin"));
    EXPECT_EQ(CreateWindow(METERBAR_CLASS, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           programInstance(), nullptr),
              nullptr);

    EXPECT_EQ(LibMain(programInstance()), programInstance());
    EXPECT_TRUE(registered("nsmeterbar"));
    EXPECT_TRUE(registered("NSSpin"));
}

TEST(ControlLibrary, ALoadThatCannotRegisterAClassFailsAndTakesBackTheOther)
{
    WEP(0);
    WNDCLASS taken;
    taken.lpfnWndProc = DefWindowProc;
    taken.lpszClassName = "NSSpin";
    ASSERT_TRUE(RegisterClass(&taken));

    EXPECT_EQ(LibMain(programInstance()), nullptr);
    EXPECT_FALSE(registered("nsmeterbar")) << "the meter bar was taken back";
    WNDCLASS still;
    ASSERT_TRUE(GetClassInfo(programInstance(), "NSSpin", &still)) << "the other owner's class stays";
    EXPECT_EQ(still.lpfnWndProc, DefWindowProc);
    WEP(0);
    EXPECT_TRUE(registered("NSSpin")) << "an unload removes only what the library registered";

    UnregisterClass("NSSpin", programInstance());
    ASSERT_EQ(LibMain(programInstance()), programInstance());
}

} // namespace
