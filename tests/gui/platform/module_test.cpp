// Libraries on the platform: a library loaded with LoadLibrary registers its classes in the
// program's one registry, so the program creates its windows; freeing it takes its classes away.
#include "support.h"

namespace {

int wepCalls = 0;
// Counts the exit calls in a global, as a plain function pointer carries no state of its own.
int WEPCOUNTER(int exitType)
{
    EXPECT_EQ(exitType, WEP_FREE_DLL);
    return ++wepCalls;
}

// Registers its class before refusing, so the test can see that the platform takes back what a
// failed load had already registered.
BOOL REFUSINGLIBMAIN(HINSTANCE instance)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "RefusedLibraryClass";
    RegisterClass(&wc);
    return FALSE;
}

BOOL ATTACHEDLIBMAIN(HINSTANCE instance)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    // The class carries the library's instance, which ties it to the library that FreeLibrary
    // later frees.
    wc.hInstance = instance;
    wc.lpszClassName = "AttachedLibraryClass";
    return RegisterClass(&wc) != 0;
}

}  // namespace

TEST_F(PlatformTest, ALoadedLibrarysClassesAreThePrograms)
{
    HINSTANCE library = LoadLibrary(NS_TEST_LIBRARY);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(isModule(library));
    EXPECT_NE(library, programInstance());
    EXPECT_NE(library, platformInstance());
    char name[1024] = {};
    GetModuleFileName(library, name, sizeof name);
    EXPECT_EQ(std::string(name), NS_TEST_LIBRARY);

    WNDCLASS wc;
    // The lower-case spelling checks that class names are matched without regard to case.
    ASSERT_TRUE(GetClassInfo(programInstance(), "testlibraryclass", &wc));
    // The class is found through the program's instance but still names the library as its owner.
    EXPECT_EQ(wc.hInstance, library);
    HWND hwnd = CreateWindow("TestLibraryClass", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             programInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 4711);
    // The window goes before the library is freed, because its procedure is code inside that
    // library.
    DestroyWindow(hwnd);

    // A second load counts a use; the class stays until the last FreeLibrary.
    EXPECT_EQ(LoadLibrary(NS_TEST_LIBRARY), library);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_TRUE(GetClassInfo(programInstance(), "TestLibraryClass", nullptr));
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(GetClassInfo(programInstance(), "TestLibraryClass", nullptr));
    EXPECT_FALSE(isModule(library));
    // Two loads were matched by two frees, so the handle no longer names a module and a third free
    // fails.
    EXPECT_FALSE(FreeLibrary(library));
}

TEST_F(PlatformTest, ALibraryThatCannotLoadOrRefusesLeavesNothingBehind)
{
    EXPECT_EQ(LoadLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(attachLibrary("refusing", REFUSINGLIBMAIN, WEPCOUNTER), nullptr);
    EXPECT_FALSE(GetClassInfo(programInstance(), "RefusedLibraryClass", nullptr));
}

TEST_F(PlatformTest, AnAttachedLibraryGetsItsInstanceAndItsExitCall)
{
    // The counter is shared by the whole test program, so it starts from zero here whatever ran
    // before.
    wepCalls = 0;
    HINSTANCE library = attachLibrary("attached", ATTACHEDLIBMAIN, WEPCOUNTER);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(moduleName(library), "attached");
    EXPECT_TRUE(GetClassInfo(programInstance(), "AttachedLibraryClass", nullptr));
    EXPECT_TRUE(FreeLibrary(library));
    // One attach and one free give exactly one exit call, and WEPCOUNTER itself checks that its
    // reason is WEP_FREE_DLL.
    EXPECT_EQ(wepCalls, 1);
    EXPECT_FALSE(GetClassInfo(programInstance(), "AttachedLibraryClass", nullptr));
}
