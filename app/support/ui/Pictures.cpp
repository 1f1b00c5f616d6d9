/*
 * Loads the bundle's pictures on demand and offers a few desktop helpers. Every accessor made by
 * the macro has its own slot, which keeps the pixmap and stays its owner, so callers must not
 * delete what they get. The colour and file manager helpers lean on the platform layer.
 */
#include "Pictures.h"

#include "Desktop.h"
#include "Resources.h"
#include "System.h"

#include <QFile>
#include <QWidget>

#include <memory>

namespace {

struct PictureSlot {
    std::unique_ptr<QPixmap> pic;

    const QPixmap *get(const char *fileName)
    {
        if (pic)
            return pic.get();
        QPixmap loaded;
        // The name is appended as it is, so the folder string has to end with its own separator.
        if (loaded.load(UtilityMod::reasourcesLoc() + QLatin1String(fileName)) && !loaded.isNull())
            pic = std::make_unique<QPixmap>(loaded);
        return pic.get();
    }
};

} // namespace

// The static sits inside the function, so no pixmap is made before the first call; a QPixmap needs
// the application object to exist.
#define CARDOVEL_PICTURE(name, file)     \
    namespace _x_##name {                \
    const QPixmap *name()                \
    {                                    \
        static PictureSlot slot;         \
        return slot.get(file);           \
    }                                    \
    }
CARDOVEL_PICTURE(exclaim, "exclaim.png")
CARDOVEL_PICTURE(tick, "tick.png")
CARDOVEL_PICTURE(waiting, "waiting.png")
CARDOVEL_PICTURE(cross, "cross.png")
CARDOVEL_PICTURE(paused, "paused.png")
CARDOVEL_PICTURE(resume, "resume.png")
CARDOVEL_PICTURE(custStep1, "custStep1.jpg")
CARDOVEL_PICTURE(custStep2, "custStep2.jpg")
CARDOVEL_PICTURE(custStep3, "custStep3.jpg")
CARDOVEL_PICTURE(custStep4, "custStep4.jpg")
CARDOVEL_PICTURE(custStepPre, "custStepPre.jpg")
CARDOVEL_PICTURE(extracPrinSet, "extracPrinSet.jpg")
CARDOVEL_PICTURE(authTick, "authTick.png")
CARDOVEL_PICTURE(thermal_small, "thermal_small.png")
CARDOVEL_PICTURE(printerbox, "printerbox")
#undef CARDOVEL_PICTURE

namespace MainMod {
QColor AccentColor()
{
    // 10.10.0 is the first system with a named accent colour.
    if (platform::osVersion() < 1010)
        return QColor(0x2D, 0x94, 0xFA);
    return platform::systemAccentColor();
}
} // namespace MainMod

namespace HelperMod {
void RevealInFinder(const QString &path)
{
    platform::revealInFileManager(path);
}

void SmoothResize(QWidget *window, int width, int height)
{
    if (!window)
        return;
    // A window the user may not resize has a fixed size; code still may.
    const bool fixed = window->minimumSize() == window->maximumSize();
    // setFixedSize moves both limits along with the size, where a plain resize would be held to
    // the old ones. A fixed 400 by 300 window asked for 500 by 200 passes through 500 by 300.
    if (fixed) {
        window->setFixedSize(width, window->height());
        window->setFixedSize(window->width(), height);
        return;
    }
    window->resize(width, window->height());
    window->resize(window->width(), height);
}
} // namespace HelperMod
