// Draws the program's pictures into PNG files: the eight frames of the bouncing ball
// (BALL1 ... BALL8, 64 x 64), the intro picture SE_INTRO (300 x 153) and the NS icon (32 x 32);
// given a second folder, also the NS icon as the desktop's launcher icon in the hicolor theme's
// layout (<size>x<size>/apps/nsumwisese.png at the usual sizes and scalable/apps/nsumwisese.svg),
// kept in desktop/icons/hicolor/.
// The PNGs are kept in the repository next to this file; run this program again only when a
// picture is to change:
//   g++ -std=c++20 -fPIC drawpictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o drawpictures
//   QT_QPA_PLATFORM=offscreen ./drawpictures <folder> [<icon theme folder>]
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

// The ball frames are copied opaque onto the COMPUTING and Credits dialogs, so they carry the
// dialogs' face colour as their background.
const QColor FACE(255, 255, 255);
const QColor BALL_RED(200, 30, 40);

void drawBall(QPainter& p, QRectF box)
{
    QRadialGradient shade(box.center() - QPointF(box.width() * 0.18, box.height() * 0.2),
                          box.width() * 0.62);
    shade.setColorAt(0.0, QColor(255, 200, 200));
    shade.setColorAt(0.35, BALL_RED);
    shade.setColorAt(1.0, QColor(90, 0, 10));
    p.setPen(QPen(QColor(60, 0, 0), 1));
    p.setBrush(shade);
    p.drawEllipse(box);
    // A white band around the ball makes its bounce read at 64 pixels.
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.5));
    p.setBrush(Qt::NoBrush);
    QRectF band(box.left() + box.width() * 0.08, box.center().y() - box.height() * 0.12,
                box.width() * 0.84, box.height() * 0.3);
    p.drawArc(band, 180 * 16, 180 * 16);
}

// One bounce in eight frames: falling (1-4), squashed on the floor (5), rising (6-8).
QImage ballFrame(int frame)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(FACE);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double floorY = 58;
    constexpr double diameter = 22;
    static const double heights[8] = {0.0, 0.22, 0.55, 0.9, 1.0, 0.9, 0.55, 0.22};
    const double t = heights[frame - 1];
    double width = diameter;
    double height = diameter;
    if (frame == 5) {
        width = diameter * 1.3;
        height = diameter * 0.72;
    }
    const double bottom = 8 + diameter + t * (floorY - 8 - diameter);
    // Shadow on the floor grows as the ball comes down.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40 + int(60 * t)));
    const double shadow = 10 + 14 * t;
    p.drawEllipse(QRectF(32 - shadow / 2, floorY - 1.5, shadow, 4));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(QPointF(4, floorY + 2.5), QPointF(60, floorY + 2.5));
    drawBall(p, QRectF(32 - width / 2, bottom - height, width, height));
    return image;
}

QImage introPicture()
{
    QImage image(300, 153, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 153);
    sky.setColorAt(0, QColor(0, 40, 110));
    sky.setColorAt(1, QColor(0, 110, 150));
    p.fillRect(image.rect(), sky);
    // A rising line of bars: a balance growing period by period.
    for (int i = 0; i < 14; ++i) {
        const double h = 12 + 52 * (1 - std::exp(-0.18 * i));
        p.fillRect(QRectF(168 + i * 9, 140 - h, 6, h), QColor(255, 210, 60, 150 + i * 7));
    }
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(160, 140.5, 292, 140.5);
    drawBall(p, QRectF(22, 86, 40, 40));
    QFont title("Liberation Serif", 26, QFont::Bold);
    title.setItalic(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(14, 10, 280, 36), Qt::AlignLeft | Qt::AlignVCenter, "Norvale Sumwise");
    QFont edition("Liberation Sans", 11, QFont::Bold);
    p.setFont(edition);
    p.setPen(QColor(255, 210, 60));
    p.drawText(QRectF(16, 48, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, "SPECIAL EDITION");
    QFont line("Liberation Sans", 8);
    p.setFont(line);
    p.setPen(QColor(220, 230, 255));
    p.drawText(QRectF(72, 92, 110, 36), Qt::AlignLeft | Qt::TextWordWrap,
               "Loans, annuities, savings and investments");
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 299, 152));
    return image;
}

const QRectF ICON_FACE(1.5, 1.5, 29, 29);
const QRectF ICON_LETTERS(1, 2, 30, 26);
const QColor ICON_GOLD(255, 210, 60);

QFont iconFont()
{
    QFont letters("Liberation Serif", 14, QFont::Bold);
    letters.setItalic(true);
    return letters;
}

// The NS icon on its 32-unit grid, drawn at any size (32 for the program's own picture, the
// desktop's usual sizes for the launcher).
QImage nsIcon(int size = 32)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient face(0, 0, 32, 32);
    face.setColorAt(0, QColor(20, 80, 170));
    face.setColorAt(1, QColor(0, 35, 100));
    p.setPen(QPen(QColor(0, 20, 60), 1));
    p.setBrush(face);
    p.drawRoundedRect(ICON_FACE, 5, 5);
    p.setFont(iconFont());
    p.setPen(ICON_GOLD);
    p.drawText(ICON_LETTERS, Qt::AlignCenter, "NS");
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.drawLine(QPointF(7, 25.5), QPointF(25, 25.5));
    return image;
}

// The same icon as SVG, its letters as outlines so that it needs no font where it is shown.
QByteArray nsIconSvg()
{
    const QFont font = iconFont();
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("NS");
    const QRectF bounds = metrics.boundingRect(ICON_LETTERS, Qt::AlignCenter, text);
    QPainterPath letters;
    letters.addText(QPointF(bounds.left(), bounds.top() + metrics.ascent()), font, text);
    QString d;
    for (int i = 0; i < letters.elementCount(); ++i) {
        const QPainterPath::Element e = letters.elementAt(i);
        const char* command = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "";
        d += QStringLiteral("%1%2 %3 ").arg(QLatin1String(command)).arg(e.x, 0, 'f', 3).arg(e.y, 0, 'f', 3);
    }
    QByteArray svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
           "  <defs>\n"
           "    <linearGradient id=\"face\" x1=\"0\" y1=\"0\" x2=\"32\" y2=\"32\" gradientUnits=\"userSpaceOnUse\">\n"
           "      <stop offset=\"0\" stop-color=\"#1450aa\"/>\n"
           "      <stop offset=\"1\" stop-color=\"#002364\"/>\n"
           "    </linearGradient>\n"
           "  </defs>\n"
           "  <rect x=\"1.5\" y=\"1.5\" width=\"29\" height=\"29\" rx=\"5\" fill=\"url(#face)\" stroke=\"#00143c\"/>\n";
    svg += "  <path fill=\"#ffd23c\" d=\"" + d.trimmed().toLatin1() + "\"/>\n";
    svg += "  <path d=\"M7 25.5H25\" stroke=\"#ffffff\" stroke-opacity=\"0.78\" stroke-width=\"1.5\"/>\n"
           "</svg>\n";
    return svg;
}

bool saveIconTheme(const QString& folder)
{
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sized = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        ok &= QDir().mkpath(sized) && nsIcon(size).save(sized + "/nsumwisese.png");
    }
    QFile svg(folder + "/scalable/apps/nsumwisese.svg");
    ok &= QDir().mkpath(folder + "/scalable/apps") && svg.open(QIODevice::WriteOnly)
          && svg.write(nsIconSvg()) > 0;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    for (int frame = 1; frame <= 8; ++frame)
        ok &= ballFrame(frame).save(folder + QStringLiteral("/BALL%1.png").arg(frame));
    ok &= introPicture().save(folder + "/SE_INTRO.png");
    ok &= nsIcon().save(folder + "/NS.png");
    if (argc > 2)
        ok &= saveIconTheme(QString::fromLocal8Bit(argv[2]));
    if (!ok)
        std::fprintf(stderr, "drawpictures: cannot write the pictures into %s\n", argv[1]);
    return ok ? 0 : 1;
}
