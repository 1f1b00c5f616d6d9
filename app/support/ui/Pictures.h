#pragma once

#include <QColor>
#include <QPixmap>

class QWidget;

// One accessor per picture of the bundle: loaded on first use, then the same
// object at every call (so a control's picture can be compared with it). A
// picture that fails to load gives nullptr and is asked for again next time.
#define CARDOVEL_PICTURE(name) \
    namespace _x_##name {      \
    const QPixmap *name();     \
    }
CARDOVEL_PICTURE(exclaim)
CARDOVEL_PICTURE(tick)
CARDOVEL_PICTURE(waiting)
CARDOVEL_PICTURE(cross)
CARDOVEL_PICTURE(paused)
CARDOVEL_PICTURE(resume)
CARDOVEL_PICTURE(custStep1)
CARDOVEL_PICTURE(custStep2)
CARDOVEL_PICTURE(custStep3)
CARDOVEL_PICTURE(custStep4)
CARDOVEL_PICTURE(custStepPre)
CARDOVEL_PICTURE(extracPrinSet)
CARDOVEL_PICTURE(authTick)
CARDOVEL_PICTURE(thermal_small)
CARDOVEL_PICTURE(printerbox)
#undef CARDOVEL_PICTURE

namespace MainMod {
// The desktop's accent colour; 2D94FA on systems that predate one.
QColor AccentColor();
} // namespace MainMod

namespace HelperMod {
// Shows the file or folder in the file manager; quiet when that fails.
void RevealInFinder(const QString &path);
// Sets the window's width, then its height, at once.
void SmoothResize(QWidget *window, int width, int height);
} // namespace HelperMod
