#include "resources/pictures.h"

#include "platform/windows/qtinterop.h"

#include <QImage>
#include <QString>

#include <string>

namespace {

QImage picture(const char* name)
{
    return QImage(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name)));
}

}  // namespace

void registerPictures()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (int frame = 1; frame <= 8; ++frame) {
        const std::string name = "BALL" + std::to_string(frame);
        registerBitmap(name, picture(name.c_str()));
    }
    registerBitmap("SE_INTRO", picture("SE_INTRO"));
    registerIcon("NS", picture("NS"));
    registerIcon("BALL1", picture("BALL1").scaled(32, 32, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation));
}
