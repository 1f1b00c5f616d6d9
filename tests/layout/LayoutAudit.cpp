#include "LayoutAudit.h"

#include "ButtonBox.h"
#include "FormControls.h"
#include "ScreenFit.h"
#include "TabView.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>

namespace LayoutAudit {

namespace {

// Relative luminance of an sRGB colour (WCAG 2).
double luminance(unsigned rgb)
{
    auto channel = [](unsigned c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget *p = w->parentWidget(); p && name.size() < 60; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !w->objectName().isEmpty())
            break;
        if (!p->objectName().isEmpty()) {
            name = p->objectName() + QLatin1Char('/') + name;
            break;
        }
    }
    return name;
}

// A scrolling page's scroll area or its viewport: a control of the page
// may lie beyond them, scrolled out of sight, and is read where it shows.
bool isPageFrame(const QWidget *w)
{
    return ScreenFit::isScrollingPage(w) || ScreenFit::isScrollingPage(w->parentWidget());
}

// The window as drawn, one image pixel to a point of its geometry (at a
// scale of 1.5 the grab holds 1.5 pixels to each).
QImage logicalShot(QWidget *window)
{
    QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.size() != window->size())
        shot = shot.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shot.setDevicePixelRatio(1);
    return shot;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect inWindow(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Parts of composite controls that their owner draws and sizes: the popup's
// field, a list's viewport and scroll bars, a web view's surface.
bool isInternal(const QWidget *w, const QWidget *window)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        // A page's scroll bars.
        if (p->objectName().endsWith(QLatin1String("container")) && p->objectName().startsWith(QLatin1String("qt_scrollarea")))
            return true;
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || (qobject_cast<const QAbstractScrollArea *>(p) && !ScreenFit::isScrollingPage(p)))
            return true;
        if (QByteArray(p->metaObject()->className()).contains("WebEngine"))
            return true;
    }
    return QByteArray(w->metaObject()->className()).contains("WebEngine")
           && !QByteArray(w->metaObject()->className()).endsWith("View");
}

bool takesClicks(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const ButtonBox *>(w) || qobject_cast<const TabView *>(w);
}

bool showsText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return !l->text().trimmed().isEmpty();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return !b->text().trimmed().isEmpty();
    return false;
}

// A control the window shows to the user (as opposed to a container or a
// drawing surface, which may reach past an edge by design).
bool isControl(const QWidget *w)
{
    if (auto *canvas = qobject_cast<const Canvas *>(w); canvas && !canvas->backdrop().isNull())
        return true; // a mark or picture the window shows
    return takesClicks(w) || showsText(w) || qobject_cast<const QProgressBar *>(w);
}

// Placed out of sight on purpose: wholly left of, right of or above the
// window (the forms park their off-panel members there).
bool isParked(const QRect &r, const QRect &window)
{
    return r.right() < 0 || r.left() > window.right() || r.bottom() < 0;
}

// The label's text as laid out in its contents box: the size it needs.
QSize labelTextSize(const QLabel *label, int width)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap())
            doc.setTextWidth(width);
        // The widest word still sets the width when it cannot break.
        return QSize(qCeil(label->wordWrap() ? qMax<qreal>(doc.idealWidth(), 0) : doc.idealWidth()),
                     qCeil(doc.size().height()));
    }
    const QFontMetrics fm(label->font());
    int flags = Qt::TextExpandTabs | (label->alignment() & Qt::AlignHorizontal_Mask);
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    const QRect bound = fm.boundingRect(QRect(0, 0, label->wordWrap() ? width : 100000, 100000), flags, text);
    return bound.size();
}

void checkLabel(const QLabel *label, const QString &name, QStringList &out)
{
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return;
    QRect box = label->contentsRect();
    const int m = label->margin();
    box.adjust(m, m, -m, -m);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0)
        box.setWidth(box.width() - indent);
    QSize need = labelTextSize(label, box.width());
    const QFontMetrics fm(label->font());
    if (need.height() <= fm.height() && !Qt::mightBeRichText(label->text())) {
        // One line: what counts is where its glyphs land. The line is
        // placed by the label's vertical alignment; its ink lies between
        // the glyphs' tight top and bottom around the baseline.
        const QRect ink = fm.tightBoundingRect(label->text());
        const Qt::Alignment v = label->alignment() & Qt::AlignVertical_Mask;
        const int top = v & Qt::AlignTop ? box.top() : v & Qt::AlignBottom ? box.bottom() + 1 - fm.height()
                                                                          : box.top() + (box.height() - fm.height()) / 2;
        const int baseline = top + fm.ascent();
        if (baseline + ink.top() >= box.top() && baseline + ink.bottom() <= box.bottom())
            need.setHeight(qMin(need.height(), box.height()));
    }
    if (need.width() > box.width() || need.height() > box.height())
        out << QStringLiteral("%1: text \"%2\" needs %3x%4, its box is %5x%6")
                   .arg(name, label->text().left(50))
                   .arg(need.width())
                   .arg(need.height())
                   .arg(box.width())
                   .arg(box.height());
}

void checkPushButton(const QPushButton *button, const QString &name, QStringList &out)
{
    if (button->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    if (button->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    if (button->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    const QRect box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    const QFontMetrics fm(button->font());
    int need = fm.size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull())
        need += button->iconSize().width() + 4;
    if (need > box.width() || fm.height() > box.height() + 2)
        out << QStringLiteral("%1: caption \"%2\" needs %3x%4, its box is %5x%6")
                   .arg(name, button->text())
                   .arg(need)
                   .arg(fm.height())
                   .arg(box.width())
                   .arg(box.height());
}

template <class Button>
void checkTickBox(const Button *button, QStyle::SubElement contents, const QString &name, QStringList &out)
{
    if (button->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    const QRect box = button->style()->subElementRect(contents, &opt, button).intersected(button->rect());
    const QFontMetrics fm(button->font());
    const QSize need = fm.size(Qt::TextShowMnemonic, button->text());
    if (need.width() > box.width() || need.height() > button->height())
        out << QStringLiteral("%1: caption \"%2\" needs %3 wide, its box is %4")
                   .arg(name, button->text())
                   .arg(need.width())
                   .arg(box.width());
}

void checkCombo(const QComboBox *combo, const QString &name, QStringList &out)
{
    const QString text = combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.currentText = text;
    opt.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics fm(combo->font());
    // The label is drawn one pixel in from each side of the field.
    const int room = field.width() - 2;
    const int need = fm.horizontalAdvance(text);
    if (need > room || fm.height() > field.height() + 2)
        out << QStringLiteral("%1: shows \"%2\", needs %3x%4, its field is %5x%6")
                   .arg(name, text)
                   .arg(need)
                   .arg(fm.height())
                   .arg(room)
                   .arg(field.height());
}

QRgb over(const QColor &text, QRgb background);

void checkField(const QLineEdit *field, const QString &name, QStringList &out)
{
    const QString text = field->text().isEmpty() ? field->placeholderText() : field->displayText();
    QStyleOptionFrame opt;
    opt.initFrom(field);
    opt.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field) : 0;
    QRect box = field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field);
    const QMargins margins = field->textMargins();
    box = box.marginsRemoved(margins);
    // QLineEdit keeps two pixels left and right and one above and below.
    box.adjust(2, 1, -2, -1);
    const QFontMetrics fm(field->font());
    if (fm.height() > box.height())
        out << QStringLiteral("%1: a line of its font is %2 high, the field shows %3 (descenders such as \"_\" "
                              "are cut)")
                   .arg(name)
                   .arg(fm.height())
                   .arg(box.height());
    // A hint shown in an empty field is often its only label: it is text,
    // and reads at the contrast text needs.
    if (field->text().isEmpty() && !field->placeholderText().isEmpty()) {
        const QRgb base = field->palette().color(QPalette::Active, QPalette::Base).rgb();
        const QRgb hint = over(field->palette().color(QPalette::Active, QPalette::PlaceholderText), base);
        const double ratio = contrast(hint, base);
        if (ratio < kTextContrast)
            out << QStringLiteral("%1: hint \"%2\" %3 on %4, contrast %5:1")
                       .arg(name, field->placeholderText(), QColor(hint).name(), QColor(base).name())
                       .arg(ratio, 0, 'f', 2);
    }
    if (!text.isEmpty() && fm.horizontalAdvance(text) > box.width())
        out << QStringLiteral("%1: text \"%2\" needs %3 wide, the field shows %4")
                   .arg(name, text)
                   .arg(fm.horizontalAdvance(text))
                   .arg(box.width());
}

void checkButtonBox(const ButtonBox *box, const QString &name, QStringList &out)
{
    const QString text = box->text.isEmpty() ? box->Caption.trimmed() : box->text;
    if (text.isEmpty())
        return;
    // The button draws at twice its size with its font at twice textSize.
    QFont font = box->UseDefaultFont || box->textFont == QLatin1String("System") ? box->font()
                                                                                 : QFont(box->textFont);
    font.setPixelSize(qMax(1, int(2 * (box->UseDefaultFont ? 12 : box->textSize))));
    const QFontMetrics fm(font);
    const int need = (fm.horizontalAdvance(text) + 1) / 2 + 2 * (box->borderWidth + 1);
    if (need > box->width() || (fm.height() + 1) / 2 > box->height())
        out << QStringLiteral("%1: caption \"%2\" needs %3 wide, the button is %4").arg(name, text).arg(need).arg(box->width());
}

// Cells and headers of a table: elided text counts as cut.
void checkTable(const QTableWidget *table, const QString &name, QStringList &out)
{
    // The columns end within the visible part: none lies half under the
    // scroll bar, and nothing a click could scroll into view hides another.
    int columnsWide = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        columnsWide += table->isColumnHidden(c) ? 0 : table->columnWidth(c);
    if (columnsWide > table->viewport()->width())
        out << QStringLiteral("%1: its columns are %2 wide, %3 of them show").arg(name).arg(columnsWide).arg(table->viewport()->width());
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->isColumnHidden(c) || table->columnWidth(c) == 0)
            continue;
        const int width = table->columnWidth(c);
        if (table->horizontalHeader()->isVisible()) {
            if (const QTableWidgetItem *head = table->horizontalHeaderItem(c)) {
                const int hm = table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table);
                const int need = QFontMetrics(table->horizontalHeader()->font()).horizontalAdvance(head->text()) + 2 * hm;
                if (!head->text().isEmpty() && need > width)
                    out << QStringLiteral("%1: heading \"%2\" needs %3, its column is %4")
                               .arg(name, head->text())
                               .arg(need)
                               .arg(width);
            }
        }
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem *item = table->item(r, c);
            if (!item || item->text().isEmpty() || table->isRowHidden(r))
                continue;
            // The cell as drawn: the grid line takes its share.
            const QRect cell = table->visualRect(table->model()->index(r, c));
            const int room = cell.width() - 2 * margin;
            const QFontMetrics fm(item->font());
            const QRect wrapped = fm.boundingRect(QRect(0, 0, qMax(room, 1), 100000), Qt::TextWordWrap, item->text());
            const bool fits = table->wordWrap() ? wrapped.width() <= room && wrapped.height() <= cell.height()
                                                : fm.horizontalAdvance(item->text()) <= room;
            const int need = (table->wordWrap() ? wrapped.width() : fm.horizontalAdvance(item->text())) + 2 * margin;
            if (!fits)
                out << QStringLiteral("%1: cell %2,%3 \"%4\" needs %5, its column is %6")
                           .arg(name)
                           .arg(r)
                           .arg(c)
                           .arg(item->text())
                           .arg(need)
                           .arg(width);
        }
    }
}

// The colour the pixels of `area` show most: the background a text is read
// against.
QRgb backgroundIn(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0xFFFFFFFFu;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The text colour blended over the background when it is not opaque.
QRgb over(const QColor &text, QRgb background)
{
    const double a = text.alphaF();
    auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return qRgb(mix(text.red(), qRed(background)), mix(text.green(), qGreen(background)),
                mix(text.blue(), qBlue(background)));
}

void checkContrast(const QWidget *w, const QWidget *window, const QImage &shot, const QString &name,
                   QStringList &out)
{
    QColor text;
    QRgb background;
    if (auto *box = qobject_cast<const ButtonBox *>(w)) {
        text = box->textColour;
        background = box->fillColour.rgb();
    } else if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w)) {
        return; // the style draws its own face in the palette's button colours
    } else {
        text = w->palette().color(QPalette::Active, w->foregroundRole());
        background = backgroundIn(shot, inWindow(w, window));
    }
    const QRgb shown = over(text, background);
    const double ratio = contrast(shown, background);
    if (ratio < kTextContrast)
        out << QStringLiteral("%1: text %2 on background %3, contrast %4:1")
                   .arg(name, QColor(shown).name(), QColor(background).name())
                   .arg(ratio, 0, 'f', 2);
}

// A disabled caption that introduces an enabled control on its row: it
// reads as unavailable while the control works.
void checkCaptionState(const QLabel *label, const QList<QWidget *> &controls, const QWidget *window,
                       const QString &name, QStringList &out)
{
    if (label->isEnabled() || label->text().trimmed().isEmpty())
        return;
    const QRect r = inWindow(label, window);
    for (QWidget *other : controls) {
        if (!other->isEnabled() || !takesClicks(other) || other->parentWidget() != label->parentWidget())
            continue;
        const QRect o = inWindow(other, window);
        const bool sameRow = o.top() < r.bottom() && o.bottom() > r.top()
                             && qAbs(o.center().y() - r.center().y()) <= 4;
        if (sameRow && o.left() >= r.right() && o.left() - r.right() < 40) {
            out << QStringLiteral("%1: caption is greyed (disabled) while %2 beside it is enabled")
                       .arg(name, nameOf(other));
            return;
        }
    }
}

// A widget that lies over the whole window without containing `w`: a veil
// put over the window while a sheet shows on it (the window's overlay),
// under which nothing is meant to take clicks.
// Whether the widget covers all the window shows of where it lies: the
// window, or the viewport of the scrolling page it lies in.
bool coversView(const QWidget *a, const QWidget *window)
{
    QRect view = window->rect();
    for (const QWidget *p = a->parentWidget(); p && p != window; p = p->parentWidget())
        if (ScreenFit::isScrollingPage(p)) {
            const QWidget *v = static_cast<const QAbstractScrollArea *>(p)->viewport();
            view = QRect(v->mapTo(window, QPoint(0, 0)), v->size());
            break;
        }
    return inWindow(a, window).contains(view);
}

bool isUnderVeil(const QWidget *hit, const QWidget *w, const QWidget *window)
{
    for (const QWidget *a = hit; a && a != window; a = a->parentWidget())
        if (!a->isAncestorOf(w) && coversView(a, window))
            return true;
    return false;
}

// Whether `a` is drawn over `b`: of the two children of their nearest
// common parent that hold them, a's comes later.
bool stackedAbove(const QWidget *a, const QWidget *b)
{
    for (const QWidget *pa = a; pa; pa = pa->parentWidget())
        for (const QWidget *pb = b; pb; pb = pb->parentWidget())
            if (pa->parentWidget() && pa->parentWidget() == pb->parentWidget()) {
                const QObjectList &order = pa->parentWidget()->children();
                return order.indexOf(const_cast<QWidget *>(pa)) > order.indexOf(const_cast<QWidget *>(pb));
            }
    return false;
}

// Whether a veil (shown over the window while a question is up) lies over
// the control: then whatever lies between, the question's own box
// included, covers it on purpose.
bool isVeiled(const QWidget *w, const QWidget *window)
{
    for (const QWidget *v : window->findChildren<QWidget *>())
        if (v->isVisible() && v->window() == window && !v->isAncestorOf(w) && !w->isAncestorOf(v)
            && !ScreenFit::isScrollingPage(v) && !ScreenFit::isScrollingPage(v->parentWidget())
            && !ScreenFit::isScrollingPage(v->parentWidget() ? v->parentWidget()->parentWidget() : nullptr)
            && coversView(v, window) && stackedAbove(v, w))
            return true;
    return false;
}

void checkCovered(QWidget *w, QWidget *window, const QString &name, QStringList &out)
{
    const QRect r = inWindow(w, window).intersected(window->rect());
    if (r.isEmpty())
        return;
    if (QWidget *centre = window->childAt(r.center()); (centre && isUnderVeil(centre, w, window)) || isVeiled(w, window))
        return;
    const int step = 2;
    for (int y = r.top(); y <= r.bottom(); y += step) {
        for (int x = r.left(); x <= r.right(); x += step) {
            QWidget *hit = window->childAt(QPoint(x, y));
            if (hit == w || (hit && w->isAncestorOf(hit)))
                continue;
            out << QStringLiteral("%1: a click at %2,%3 (window) reaches %4 instead")
                       .arg(name)
                       .arg(x - inWindow(w, window).left())
                       .arg(y - inWindow(w, window).top())
                       .arg(hit ? nameOf(hit) : QStringLiteral("nothing"));
            return;
        }
    }
}

// The pixels of a label's own drawing (without its children) that differ
// from its background: where its text is. Each must show in the window,
// not lie under another control (or under one of the label's children).
void checkTextShows(QLabel *label, QWidget *window, const QString &name, QStringList &out)
{
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return;
    QImage own(label->size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    label->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
    const QPoint origin = label->mapTo(window, QPoint(0, 0));
    // A label with a background of its own (a style sheet's) paints it too:
    // its text is what differs from that background.
    QHash<QRgb, int> counts;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            ++counts[own.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    auto isInk = [ground](QRgb p) {
        if (qAlpha(p) < 128)
            return false;
        if (qAlpha(ground) < 128)
            return true;
        return qAbs(qRed(p) - qRed(ground)) + qAbs(qGreen(p) - qGreen(ground)) + qAbs(qBlue(p) - qBlue(ground)) > 96;
    };
    int covered = 0, ink = 0;
    QWidget *coverer = nullptr;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            if (!isInk(own.pixel(x, y)))
                continue;
            ++ink;
            const QPoint p = origin + QPoint(x, y);
            if (!window->rect().contains(p))
                continue; // reported as reaching past the window
            QWidget *hit = window->childAt(p);
            // A label that lets clicks through is found as what lies under
            // it: its own container.
            if (hit && hit != label && !hit->isAncestorOf(label) && !isUnderVeil(hit, label, window)) {
                ++covered;
                coverer = hit;
            }
        }
    }
    // A stray pixel of antialiasing under a neighbour's edge is not text.
    if (covered > 2)
        out << QStringLiteral("%1: %2 of its text's %3 pixels lie under %4")
                   .arg(name)
                   .arg(covered)
                   .arg(ink)
                   .arg(nameOf(coverer));
}

void checkInside(const QWidget *w, const QWidget *window, const QString &name, QStringList &out)
{
    QRect r = inWindow(w, window);
    // A canvas counts by the picture it shows, drawn from its top left.
    if (auto *canvas = qobject_cast<const Canvas *>(w); canvas && !canvas->backdrop().isNull())
        r.setSize(r.size().boundedTo(canvas->backdrop().deviceIndependentSize().toSize()));
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p != window && isPageFrame(p))
            continue;
        const QRect box = p == window ? window->rect() : inWindow(p, window);
        if (!box.contains(r)) {
            out << QStringLiteral("%1 (%2) reaches past %3 (%4)")
                       .arg(name, rectText(r), p == window ? QStringLiteral("the window") : nameOf(p), rectText(box));
            return;
        }
        if (p == window)
            return;
    }
}

// Whether a person sees the control: inside the window and inside every
// container it lies in, and what a click at its middle reaches.
// The colour a control's slot shows most, a few pixels in from its edges.
QRgb faceOf(const QImage &shot, const QRect &slot)
{
    return backgroundIn(shot, slot.adjusted(3, 3, -3, -3));
}

// A selected segment or tab against an unselected one: the mark that tells
// the choice is a state cue, and needs 3:1.
void checkStateCues(QWidget *w, QWidget *window, const QImage &shot, const QString &name, QStringList &out)
{
    QRgb selected = 0, other = 0;
    bool found = false;
    if (auto *segments = qobject_cast<SegmentedButton *>(w)) {
        const int chosen = segments->selectedSegmentIndex();
        for (int i = 0; i < segments->segmentCount() && chosen >= 0; ++i) {
            if (i == chosen)
                continue;
            selected = faceOf(shot, inWindow(segments->segment(chosen), window));
            other = faceOf(shot, inWindow(segments->segment(i), window));
            found = true;
            break;
        }
    } else if (auto *tabs = qobject_cast<TabView *>(w); tabs && tabs->isEnabled() && tabs->Tabs.size() > 1) {
        const int n = int(tabs->Tabs.size());
        const int chosen = int(tabs->SelectedTab());
        const int tabWidth = (tabs->width() - 4 * (n + 1)) / n;
        const QPoint origin = inWindow(tabs, window).topLeft();
        auto slot = [&](int i) { return QRect(origin + QPoint(4 + i * (tabWidth + 4), 4), QSize(tabWidth, tabs->height() - 8)); };
        if (chosen >= 0 && chosen < n) {
            selected = faceOf(shot, slot(chosen));
            other = faceOf(shot, slot(chosen == 0 ? 1 : 0));
            found = true;
        }
    }
    if (!found)
        return;
    const double ratio = contrast(selected, other);
    if (ratio < kStateContrast)
        out << QStringLiteral("%1: the selected part %2 against the others %3, contrast %4:1")
                   .arg(name, QColor(selected).name(), QColor(other).name())
                   .arg(ratio, 0, 'f', 2);
}

QString unseenBecause(QWidget *w, QWidget *window)
{
    const QRect r = inWindow(w, window);
    if (!window->rect().contains(r.center()))
        return QStringLiteral("it lies outside the window (%1)").arg(rectText(r));
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!isPageFrame(p) && !inWindow(p, window).contains(r.center()))
            return QStringLiteral("it lies outside %1").arg(nameOf(p));
    QWidget *hit = window->childAt(r.center());
    if (hit && hit != w && !w->isAncestorOf(hit) && !isUnderVeil(hit, w, window))
        return QStringLiteral("%1 lies over it").arg(nameOf(hit));
    return QString();
}

} // namespace

QList<QWidget *> tabStops(QWidget *window)
{
    // Tab pressed again and again, as a person would, from no focus: the
    // window's own handling (a sheet that keeps the keys) decides.
    QList<QWidget *> stops;
    if (QWidget *held = window->focusWidget())
        held->clearFocus();
    for (int i = 0; i < 200; ++i) {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &tab);
        QWidget *now = window->focusWidget();
        if (!now || stops.contains(now))
            break;
        stops.append(now);
    }
    return stops;
}

QList<QWidget *> clickables(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisible() && w->window() == window && !isInternal(w, window) && takesClicks(w)
            && !isParked(inWindow(w, window), window->rect()))
            out << w;
    return out;
}

double contrast(unsigned rgbA, unsigned rgbB)
{
    const double a = luminance(rgbA), b = luminance(rgbB);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

namespace {

QScrollArea *pageOf(const QWidget *w, const QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (ScreenFit::isScrollingPage(p))
            return static_cast<QScrollArea *>(p);
    return nullptr;
}

// The controls a person reads, whether shown now or scrolled out of sight.
QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window || isInternal(w, window))
            continue;
        // Parked out of the window, or out of the page of a scrolling one.
        const QScrollArea *page = pageOf(w, window);
        const QWidget *sheet = page ? page->widget() : window;
        if (!sheet || sheet == w || !sheet->isAncestorOf(w))
            continue; // a page itself, or its viewport
        auto where = [sheet](const QWidget *c) { return QRect(c->mapTo(sheet, QPoint(0, 0)), c->size()); };
        if (isParked(where(w), sheet->rect()))
            continue;
        bool parkedParent = false;
        for (QWidget *p = w->parentWidget(); p && p != sheet; p = p->parentWidget())
            parkedParent = parkedParent || isParked(where(p), sheet->rect());
        if (!parkedParent && isControl(w))
            controls.append(w);
    }
    return controls;
}

// The checks of one control as the window shows it now.
void checkControl(QWidget *w, QWidget *window, const QImage &shot, const QList<QWidget *> &controls, QStringList &out)
{
    const QString name = nameOf(w);
    if (auto *label = qobject_cast<QLabel *>(w))
        checkLabel(label, name, out);
    else if (auto *button = qobject_cast<QPushButton *>(w))
        checkPushButton(button, name, out);
    else if (auto *box = qobject_cast<QCheckBox *>(w))
        checkTickBox(box, QStyle::SE_CheckBoxContents, name, out);
    else if (auto *radio = qobject_cast<QRadioButton *>(w))
        checkTickBox(radio, QStyle::SE_RadioButtonContents, name, out);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        checkCombo(combo, name, out);
    else if (auto *field = qobject_cast<QLineEdit *>(w))
        checkField(field, name, out);
    else if (auto *buttonBox = qobject_cast<ButtonBox *>(w))
        checkButtonBox(buttonBox, name, out);
    if (auto *table = qobject_cast<QTableWidget *>(w))
        checkTable(table, name, out);
    // A menu's escape shown as it stands: "Barcodes && Text".
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(w); label && !label->buddy())
        shown = label->text();
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        shown = combo->currentText();
    if (shown.contains(QLatin1String("&&")))
        out << QStringLiteral("%1: shows a doubled ampersand: \"%2\"").arg(name, shown);

    checkInside(w, window, name, out);
    if (takesClicks(w) && w->isEnabled())
        checkCovered(w, window, name, out);
    // Text under a veil is dimmed on purpose while a sheet is shown.
    const QWidget *atCentre = window->childAt(inWindow(w, window).center());
    const bool veiled = (atCentre && isUnderVeil(atCentre, w, window)) || isVeiled(w, window);
    if (showsText(w) && w->isEnabled() && !qobject_cast<QPushButton *>(w) && !veiled)
        checkContrast(w, window, shot, name, out);
    if (auto *label = qobject_cast<QLabel *>(w)) {
        checkCaptionState(label, controls, window, name, out);
        if (!veiled)
            checkTextShows(label, window, name, out);
    }
}

// The window's frame on the screen's available area (title bar included).
void checkOnScreen(const QWidget *window, QStringList &out)
{
    const QRect area = ScreenFit::availableArea(window), frame = ScreenFit::frameOf(window);
    if (!area.contains(frame))
        out << QStringLiteral("the window's frame (%1) reaches past the screen's available area (%2)")
                   .arg(rectText(frame), rectText(area));
}

// The positions a page's scroll bar takes, a viewport apart, its end too.
QList<int> stops(const QScrollBar *bar)
{
    QList<int> at;
    for (int v = bar->minimum(); v < bar->maximum(); v += qMax(1, bar->pageStep()))
        at << v;
    at << bar->maximum();
    return at;
}

bool isDefaultOrCancel(const QPushButton *b)
{
    return b->isDefault() || b->property("default").toBool() || b->property("cancel").toBool();
}

} // namespace

QStringList audit(QWidget *window)
{
    QStringList out;
    checkOnScreen(window, out);
    const QList<QWidget *> controls = controlsOf(window);
    QList<QScrollArea *> pages;
    for (QScrollArea *page : window->findChildren<QScrollArea *>())
        if (ScreenFit::isScrollingPage(page) && page->isVisible())
            pages << page;

    // A page that scrolls takes nothing with it that must stay in view.
    auto scrolls = [](const QScrollBar *bar) { return bar->isEnabled() && bar->maximum() > 0; };
    for (QScrollArea *page : pages) {
        if (!scrolls(page->verticalScrollBar()) && !scrolls(page->horizontalScrollBar()))
            continue;
        for (QPushButton *b : page->widget()->findChildren<QPushButton *>())
            if (b->isVisible() && isDefaultOrCancel(b))
                out << QStringLiteral("%1: its window's %2 button scrolls away with %3")
                           .arg(nameOf(b), b->isDefault() || b->property("default").toBool() ? "default" : "Cancel",
                                nameOf(page));
    }

    // Each control is read where it shows whole: a control of a page at the
    // positions of the page's scroll bars that show it, the others once.
    QSet<QWidget *> read;
    auto readShown = [&] {
        QCoreApplication::processEvents();
        const QImage shot = logicalShot(window);
        for (QWidget *w : controls) {
            if (read.contains(w))
                continue;
            if (QScrollArea *page = pageOf(w, window)) {
                // One larger than the viewport (a picture) is scrolled over.
                const QRect view(page->viewport()->mapTo(window, QPoint(0, 0)), page->viewport()->size());
                const QSize size = w->size();
                if (size.width() > view.width() || size.height() > view.height()) {
                    read.insert(w);
                    continue;
                }
                if (!view.contains(inWindow(w, window)))
                    continue;
            }
            read.insert(w);
            checkControl(w, window, shot, controls, out);
        }
    };
    readShown();
    for (QScrollArea *page : pages) {
        QScrollBar *across = page->horizontalScrollBar(), *down = page->verticalScrollBar();
        for (int x : stops(across))
            for (int y : stops(down)) {
                across->setValue(x);
                down->setValue(y);
                readShown();
            }
        across->setValue(0);
        down->setValue(0);
    }
    for (QWidget *w : controls)
        if (!read.contains(w))
            out << QStringLiteral("%1 (%2): no position of its page's scroll bars shows it whole")
                       .arg(nameOf(w), rectText(inWindow(w, window)));
    const QImage shot = logicalShot(window);
    for (QWidget *w : window->findChildren<QWidget *>())
        if ((qobject_cast<SegmentedButton *>(w) || qobject_cast<TabView *>(w)) && w->isVisible() && w->window() == window
            && !isParked(inWindow(w, window), window->rect())) {
            const QWidget *atCentre = window->childAt(inWindow(w, window).center());
            if (!atCentre || !isUnderVeil(atCentre, w, window))
                checkStateCues(w, window, shot, nameOf(w), out);
        }
    // Each stop as the keyboard reaches it: in the active window a page
    // brings the focused control into view (the offscreen windows here are
    // not active, so the audit does it for the page).
    for (QWidget *stop : tabStops(window)) {
        if (QScrollArea *page = pageOf(stop, window))
            page->ensureWidgetVisible(stop, 8, 8);
        QCoreApplication::processEvents();
        if (const QString why = unseenBecause(stop, window); !why.isEmpty())
            out << QStringLiteral("%1: Tab stops on it, but %2").arg(nameOf(stop), why);
    }
    out.removeDuplicates();
    return out;
}

} // namespace LayoutAudit
