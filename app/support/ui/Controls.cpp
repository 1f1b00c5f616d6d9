/*
 * Gives labels and buttons a one-time opening step, draws a spinning progress wheel, and adds tick
 * snapping to plain sliders. The opening step runs at the first show at the latest: it passes the
 * text through Localise, then sends Open. The wheel's timer is its whole running state, and
 * painting asks it whether to draw. Slider settings live in dynamic properties on the slider
 * itself, so one handler reads the current settings at each change.
 */
#include "Controls.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace Translator {
QString Localise(const QString &text)
{
    return text;
}
} // namespace Translator

QString displayText(const QString &text)
{
    QString out = text;
    // Pairs go first; otherwise the next step would turn each "\r\n" into two line breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace('\r', '\n');
    return out;
}

LabelT::LabelT(const QString &text, QWidget *parent)
    : QLabel(displayText(text), parent)
{
}

void LabelT::open()
{
    if (m_opened)
        return;
    // Set first, so a handler of Open that shows the label again cannot start this step twice. The
    // text is replaced before the signal, so what a handler sets stays.
    m_opened = true;
    setText(Translator::Localise(text()));
    emit Open();
}

void LabelT::showEvent(QShowEvent *event)
{
    open();
    QLabel::showEvent(event);
}

PushButtonT::PushButtonT(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
}

void PushButtonT::open()
{
    if (m_opened)
        return;
    m_opened = true;
    setText(Translator::Localise(text()));
    emit Open();
}

void PushButtonT::showEvent(QShowEvent *event)
{
    open();
    QPushButton::showEvent(event);
}

namespace {
constexpr int kWheelSpokes = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int kWheelPeriodMs = 80;
} // namespace

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kWheelPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kWheelSpokes;
        update();
    });
}

void ProgressWheel::startAnimation()
{
    m_timer->start();
}

void ProgressWheel::stopAnimation()
{
    m_timer->stop();
}

bool ProgressWheel::isAnimating() const
{
    return m_timer->isActive();
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    // Spokes fade behind the leading one; a still wheel draws nothing, as the
    // system's wheel hides itself when stopped.
    if (!isAnimating())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText), side / 12.0, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kWheelSpokes; ++i) {
        // Counts how many steps ago the spoke led; adding the spoke count keeps the remainder from
        // going negative. With m_step 2, spoke 11 has age 3 and alpha 0.75.
        const int age = (m_step - i + kWheelSpokes) % kWheelSpokes;
        QColor c = pen.color();
        c.setAlphaF(1.0 - age / qreal(kWheelSpokes));
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(i * 360.0 / kWheelSpokes);
        // The round cap adds half the pen's width, about 0.04 of the side, so the tip reaches 0.49
        // and stays inside the widget.
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        p.restore();
    }
}

namespace ProgressWheelExtension {
void StartAnimation(ProgressWheel *wheel)
{
    if (wheel)
        wheel->startAnimation();
}
void StopAnimation(ProgressWheel *wheel)
{
    if (wheel)
        wheel->stopAnimation();
}
} // namespace ProgressWheelExtension

namespace SliderExtension {

namespace {
const char *const kOnlyTicks = "cardovelTickValuesOnly";
const char *const kTickCount = "cardovelTickCount";
const char *const kSnapping = "cardovelSnapping";

int snapped(const QSlider *slider, int value)
{
    const int count = slider->property(kTickCount).toInt();
    // Fewer than two ticks leave no interval to divide the range into, and a count never set reads
    // as 0.
    if (count < 2)
        return value;
    const double step = double(slider->maximum() - slider->minimum()) / (count - 1);
    // On a range of 0 to 100 with 5 ticks the step is 25, so 40 gives index 2 and becomes 50.
    const int index = qRound((value - slider->minimum()) / step);
    return slider->minimum() + qRound(index * step);
}

void ensureSnapping(QSlider *slider)
{
    if (slider->property(kSnapping).toBool())
        return;
    // Marks the slider as connected, since both public functions come here and a second connection
    // would repeat the work.
    slider->setProperty(kSnapping, true);
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider](int value) {
        if (!slider->property(kOnlyTicks).toBool())
            return;
        const int target = snapped(slider, value);
        // This triggers the handler again, but the value is then on a tick and the chain ends.
        if (target != value)
            slider->setValue(target);
    });
}
} // namespace

void AllowsTickMarkValuesOnly(QSlider *slider, bool only)
{
    if (!slider)
        return;
    slider->setProperty(kOnlyTicks, only);
    ensureSnapping(slider);
    // Moves the present value at once; the handler acts on later changes alone.
    if (only)
        slider->setValue(snapped(slider, slider->value()));
}

void NumberOfTickMarks(QSlider *slider, int count)
{
    if (!slider)
        return;
    slider->setProperty(kTickCount, count);
    if (count < 2) {
        slider->setTickPosition(QSlider::NoTicks);
        return;
    }
    slider->setTickPosition(QSlider::TicksBelow);
    // The interval is a whole number, at least 1, because 0 makes Qt choose its own. Snapping
    // keeps the fraction: 4 ticks over 0 to 100 give an interval of 33 but snap to 0, 33, 67 and
    // 100.
    slider->setTickInterval(qMax(1, (slider->maximum() - slider->minimum()) / (count - 1)));
    ensureSnapping(slider);
}

} // namespace SliderExtension

BlankToolbar::BlankToolbar(QWidget *parent)
    : QToolBar(parent)
{
}

#include "moc_Controls.cpp"
