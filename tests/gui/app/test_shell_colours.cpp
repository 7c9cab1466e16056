// The desktop's colours: a light desktop keeps the classic look (white fields and window, gray
// buttons); a dark colour scheme, also one chosen while the program runs, gives dark windows
// with light, readable text, in the calculator and in the schedule, and back again.
#include "test_schedule_fixture.h"

#include "platform/drawing/desktopcolours.h"
#include "platform/drawing/gdi.h"

#include <QDir>

namespace {

// The dark scheme of a desktop.
QPalette darkDesktop()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return p;
}

struct DesktopPalette {
    explicit DesktopPalette(const QPalette& p) { setDesktopPaletteForTesting(p); }
    ~DesktopPalette() { setDesktopPaletteForTesting(std::nullopt); }
};

int lightness(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).lightness();
}

void keepScreenshot(const QImage& image, const char* name)
{
    const QByteArray folder = qgetenv("NS_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

TEST_F(ScheduleTest, ADarkDesktopGivesDarkWindowsWithReadableTextAndALightOneTheClassicLook)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");
    // The classic look on a light desktop (Qt's own palette here).
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    const QColor classicField = widget(CALC_PRINCIPAL_EDIT)->palette().color(QPalette::Base);
    EXPECT_EQ(classicField, QColor(Qt::white));

    {
        DesktopPalette desktop(darkDesktop());
        pump();
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(0x1e, 0x1e, 0x1e));
        EXPECT_GT(lightness(GetSysColor(COLOR_WINDOWTEXT)), 200);
        // The fields: dark, with light text.
        for (int id : {CALC_PERIODS_EDIT, CALC_PRINCIPAL_EDIT, CALC_PAYMENT_EDIT}) {
            const QPalette p = widget(id)->palette();
            EXPECT_LT(p.color(QPalette::Base).lightness(), 64) << id;
            EXPECT_GT(p.color(QPalette::Text).lightness(), 200) << id;
        }
        // The window as a person sees it: its background beside the fields is dark.
        const QImage calculator = grabWindowImage(shell().mainWindow);
        keepScreenshot(calculator, "dark-calculator.png");
        const QWidget* field = widget(CALC_PRINCIPAL_EDIT);
        const QPoint beside = field->mapTo(widgetOf(shell().mainWindow), QPoint(field->width() + 4, field->height() / 2));
        EXPECT_LT(calculator.pixelColor(beside).lightness(), 100);

        // The schedule's rows: dark, and their text light.
        openSchedule();
        const QImage schedule = grabWindowImage(shell().mainWindow);
        keepScreenshot(schedule, "dark-schedule.png");
        QListWidget* rows = list();
        // A row on screen that is not selected.
        const int first = rows->indexAt(QPoint(2, 2)).row();
        ASSERT_GE(first, 0);
        const QRect row = rows->visualItemRect(rows->item(first == selectedRow() ? first + 1 : first));
        const QPoint rowTopLeft = rows->viewport()->mapTo(widgetOf(shell().mainWindow), row.topLeft());
        int light = 0, dark = 0;
        for (int x = 0; x < row.width(); ++x) {
            for (int y = 0; y < row.height(); ++y) {
                const int l = schedule.pixelColor(rowTopLeft + QPoint(x, y)).lightness();
                light += l > 170;
                dark += l < 80;
            }
        }
        EXPECT_GT(dark, light * 3) << "the row is dark";
        EXPECT_GT(light, 20) << "with light text on it";
        clickView(AMORT_CALCULATOR);
    }
    pump();
    // Back on a light desktop, the classic look again.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(widget(CALC_PRINCIPAL_EDIT)->palette().color(QPalette::Base), classicField);
}

}  // namespace
