#include "ChooserSheet.h"

#include "Desktop.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// The form's size, against which the anchors are kept.
constexpr int kFormWidth = 670;
constexpr int kFormHeight = 250;
constexpr int kMinimumSide = 64;
} // namespace

HeaderBand::HeaderBand(QWidget *parent) : QWidget(parent) {}

void HeaderBand::paintEvent(QPaintEvent *)
{
    // The title band, dark enough for the white title on this desktop.
    QPainter painter(this);
    painter.fillRect(rect(), platform::titleBandShade());
}

ChooserSheet::ChooserSheet(QWidget *parent, const QString &title, const QString &explanation, const Geometry &geometry)
    : QDialog(parent),
      m_area(new QWidget(this)),
      m_text(new QLabel(explanation, m_area)),
      m_popupBox(new QComboBox(m_area)),
      m_ok(new QPushButton(QStringLiteral("OK"), m_area)),
      m_band(new HeaderBand(this)),
      m_title(new QLabel(title, m_band)),
      m_popup(m_popupBox)
{
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::Sheet);
    setWindowTitle(title);
    setMinimumSize(kMinimumSide, kMinimumSide);
    resize(kFormWidth, kFormHeight);

    m_area->setObjectName(QStringLiteral("Rectangle2"));
    m_ok->setObjectName(QStringLiteral("PushButton1"));
    m_text->setObjectName(QStringLiteral("StaticText1"));
    m_popupBox->setObjectName(QStringLiteral("PopupMenu1"));
    m_band->setObjectName(QStringLiteral("Rectangle1"));
    m_title->setObjectName(QStringLiteral("Label2"));

    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);

    QFont textFont = m_text->font();
    textFont.setPixelSize(12); // a point of the form is one pixel
    m_text->setFont(textFont);
    m_ok->setFont(textFont);
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);

    QFont titleFont(QStringLiteral("Helvetica"));
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(255, 254, 254));
    m_title->setPalette(titlePalette);
    m_title->setAttribute(Qt::WA_TranslucentBackground);

    anchor(m_area, QRect(0, 0, kFormWidth, kFormHeight), Left | Top | Right | Bottom);
    anchor(m_ok, geometry.button, Right | Bottom);
    anchor(m_text, geometry.text, Left | Top | Right);
    anchor(m_popupBox, geometry.popup, Left | Top);
    anchor(m_band, QRect(0, 0, kFormWidth, 37), Left | Top | Right);
    anchor(m_title, QRect(15, 8, 637, 23), Left | Top | Right);
    m_band->raise();
}

void ChooserSheet::anchor(QWidget *widget, const QRect &rect, int anchors)
{
    m_anchored.append({widget, rect, anchors});
    widget->setGeometry(rect);
}

void ChooserSheet::resizeEvent(QResizeEvent *event)
{
    // Anchored to both sides: the control stretches with the sheet; to the
    // right or bottom only: it keeps its distance from that edge.
    const int dw = width() - kFormWidth;
    const int dh = height() - kFormHeight;
    for (const Anchored &item : m_anchored) {
        QRect r = item.rect;
        if ((item.anchors & Left) && (item.anchors & Right))
            r.setWidth(qMax(0, r.width() + dw));
        else if (item.anchors & Right)
            r.moveLeft(r.left() + dw);
        if ((item.anchors & Top) && (item.anchors & Bottom))
            r.setHeight(qMax(0, r.height() + dh));
        else if (item.anchors & Bottom)
            r.moveTop(r.top() + dh);
        item.widget->setGeometry(r);
    }
    QDialog::resizeEvent(event);
}

void ChooserSheet::reject()
{
    // A chooser always ends with a choice, and the popup holds one from the
    // start: Escape (or the close box) takes the one shown, as OK does.
    m_ok->click();
}

void ChooserSheet::closeEvent(QCloseEvent *event)
{
    if (result() != QDialog::Accepted)
        reject();
    if (result() == QDialog::Accepted)
        event->accept();
    else
        event->ignore();
}
