// The controls library loaded with LoadLibrary by a program that does not link it (this test
// program): the load registers its two classes once, whatever runs its load routine first,
// windows of both classes work, FreeLibrary takes both away before the code goes, and a load
// that fails leaves nothing of the library registered. Its window procedures are exported
// under their upper-case names too.
#include "support.h"

#include <dlfcn.h>

namespace {

bool registered(const char* name) { return GetClassInfo(programInstance(), name, nullptr) != FALSE; }

TEST_F(PlatformTest, TheControlsLibraryLoadsAndUnloadsWithLoadLibrary)
{
    ASSERT_FALSE(registered("NSSpin"));
    HINSTANCE library = LoadLibrary(NS_CONTROLS_LIBRARY);
    ASSERT_NE(library, nullptr) << "the library registers its classes once, not twice";
    ASSERT_TRUE(registered("NSSpin"));
    ASSERT_TRUE(registered("nsmeterbar"));
    for (const char* name : {"NSSpin", "nsmeterbar"}) {
        HWND control = CreateWindow(name, "", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                    programInstance(), nullptr);
        EXPECT_NE(control, nullptr) << name;
        if (control)
            DestroyWindow(control);
    }
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(registered("NSSpin")) << "the classes go before the library's code";
    EXPECT_FALSE(registered("nsmeterbar"));
    EXPECT_EQ(CreateWindow("NSSpin", "", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                           programInstance(), nullptr),
              nullptr);

    // Loaded again, it works again.
    library = LoadLibrary(NS_CONTROLS_LIBRARY);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(registered("NSSpin"));
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(registered("NSSpin"));
}

TEST_F(PlatformTest, AFailedLoadOfTheControlsLibraryLeavesNothingRegistered)
{
    WNDCLASS taken;
    taken.lpfnWndProc = DefWindowProc;
    taken.hInstance = programInstance();
    taken.lpszClassName = "NSSpin";
    ASSERT_TRUE(RegisterClass(&taken));
    EXPECT_EQ(LoadLibrary(NS_CONTROLS_LIBRARY), nullptr);
    EXPECT_FALSE(registered("nsmeterbar")) << "the meter bar was taken back";
    WNDCLASS still;
    ASSERT_TRUE(GetClassInfo(programInstance(), "NSSpin", &still));
    EXPECT_EQ(still.lpfnWndProc, DefWindowProc) << "the other owner's class stays";
    UnregisterClass("NSSpin", programInstance());
}

TEST_F(PlatformTest, TheControlsLibraryExportsItsWindowProceduresInUpperCase)
{
    HINSTANCE library = LoadLibrary(NS_CONTROLS_LIBRARY);
    ASSERT_NE(library, nullptr);
    void* handle = dlopen(NS_CONTROLS_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    struct Export {
        const char* upper;
        const char* used;
        const char* className;
    } exports[] = {{"METERBARWNDFN", "MeterBarWndFn", "nsmeterbar"},
                   {"SPINWNDFN", "SpinWndFn", "NSSpin"}};
    for (const Export& e : exports) {
        void* upper = dlsym(handle, e.upper);
        EXPECT_NE(upper, nullptr) << e.upper;
        EXPECT_EQ(upper, dlsym(handle, e.used)) << e.upper;
        WNDCLASS wc;
        ASSERT_TRUE(GetClassInfo(programInstance(), e.className, &wc));
        EXPECT_EQ(reinterpret_cast<void*>(wc.lpfnWndProc), upper) << e.className;
    }
    EXPECT_NE(dlsym(handle, "WEP"), nullptr);
    dlclose(handle);
    EXPECT_TRUE(FreeLibrary(library));
}

} // namespace
