#include "instrWin.h"

#include "App.h"
#include "Beside.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "HelpNavigation.h"
#include "HelpView.h"
#include "Pictures.h"
#include "ScreenFit.h"
#include "Window1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

QPointer<instrWin> instrWin::s_shared;

namespace {

constexpr int kStepWidth = 742;
constexpr int kHelpWidth = 1024;
constexpr int kHeight = 592;
// The least it shrinks to beside a window that leaves it little room: its
// buttons in a row, the header and a part of the page; the page scrolls.
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 200;
// The header's height at the full width, and the strip of buttons at the
// foot.
constexpr int kHeaderHeight = 47;
constexpr int kStripHeight = 50;
const char kOtherWebsite[] = "Other Website Or Application";

// The navigation filter of the help view: every address it is about to
// load, the first one included.
bool acceptHelpNavigation(const QUrl &url)
{
    switch (HelpNavigation::decide(url, HelpNavigation::makerOrigins())) {
    case HelpNavigation::Decision::Load:
        return true;
    case HelpNavigation::Decision::OpenInBrowser:
        QDesktopServices::openUrl(url);
        return false;
    case HelpNavigation::Decision::Refuse:
        break;
    }
    return false;
}

QLabel *label(const QString &text, QWidget *parent, const char *name, QRect rect)
{
    auto *l = new QLabel(text, parent);
    place(l, name, rect);
    return l;
}

QFrame *filled(QWidget *parent, const char *name, QRect rect, const QColor &colour)
{
    auto *f = new QFrame(parent);
    place(f, name, rect);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

PushButton *button(const QString &caption, QWidget *parent, const char *name, QRect rect)
{
    auto *b = new PushButton(parent);
    b->setText(caption);
    place(b, name, rect);
    b->setAutoDefault(false);
    b->setFont(QFont(QStringLiteral("Arial")));
    return b;
}

} // namespace

instrWin *instrWin::instance()
{
    if (!s_shared) {
        s_shared = new instrWin();
        s_shared->show();
    }
    s_shared->raise();
    return s_shared;
}

instrWin *instrWin::current()
{
    return s_shared;
}

void instrWin::closeShared()
{
    if (s_shared)
        s_shared->close();
}

instrWin::instrWin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("instrWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without title-bar buttons, but with a title bar: a window
    // without a frame cannot be moved aside. It is not kept above other
    // windows: it opens beside what it explains (placeBeside), and a window
    // kept on top hid the extraction window's controls and the questions
    // asked over it wherever the screen had no room for both. Some window
    // managers still add buttons, so a close from there acts as Close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Extraction Set-Up Instructions"));

    const QColor offWhite(255, 254, 254);
    Label1 = label(QStringLiteral("You will only need to do this setup once.\n"
                                  "After this setup you can print straight from your web browser or other app."),
                   this, "Label1", QRect(0, 0, 741, 47));
    Label1->setAlignment(Qt::AlignCenter);
    // Narrowed beside the window it explains, the header wraps.
    Label1->setWordWrap(true);
    QFont header = font();
    header.setPixelSize(15);
    Label1->setFont(header);
    Label1->setStyleSheet(QStringLiteral("color: %1; background: rgb(39, 93, 144);").arg(offWhite.name()));
    Rectangle2 = filled(this, "Rectangle2", QRect(0, 46, 742, 1), QColor(39, 93, 144));

    PagePanel1 = new PagePanel(2, this);
    place(PagePanel1, "PagePanel1", {0, 46, 742, 496});
    view0 = new Canvas(PagePanel1->page(0));
    place(view0, "view0", {0, 0, 742, 495});
    stepRect = filled(view0, "stepRect", QRect(68, 3, 41, 39), QColor(31, 99, 176));
    stepLbl = label(QStringLiteral("1"), stepRect, "stepLbl", QRect(4, 5, 19, 29));
    QFont step(QStringLiteral("Helvetica Neue"));
    step.setPixelSize(28);
    stepLbl->setFont(step);
    stepLbl->setStyleSheet(QStringLiteral("color: %1;").arg(offWhite.name()));
    m_htmlPage = PagePanel1->page(1);

    bgRect = new Canvas(this);
    place(bgRect, "bgRect", {-2, 542, 746, 51});
    connect(bgRect, &Canvas::Paint, this, [this](QPainter *g) {
        g->fillRect(QRect(QPoint(0, 0), bgRect->size()), QColor(0, 0, 0, 26)); // 10 % black
    });
    white6 = filled(bgRect, "white6", QRect(0, 1, 746, 1), Qt::black);

    nextBtn = button(QStringLiteral("Next"), this, "nextBtn", QRect(644, 557, 80, 20));
    prevBtn = button(QStringLiteral("Previous"), this, "prevBtn", QRect(552, 557, 80, 20));
    prevBtn->setEnabled(false);
    doneBtn = button(QStringLiteral("Skip"), this, "doneBtn", QRect(18, 557, 80, 20));
    doneBtn->setEnabled(false);
    doneBtn->hide();
    dontChk = new QCheckBox(QStringLiteral("Don't show this window again"), this);
    place(dontChk, "dontChk", {110, 557, 242, 20});
    dontChk->setEnabled(false);
    dontChk->hide();
    closeBtn = button(QStringLiteral("Close Window"), this, "closeBtn", QRect(306, 557, 137, 20));
    closeBtn->hide();
    // Over the top of the step picture, clear of the number square.
    noticeLbl = label(QString(), view0, "noticeLbl", QRect(120, 8, 600, 24));
    noticeLbl->setStyleSheet(QStringLiteral("background: rgb(255, 254, 254); color: black; padding-left: 4px;"));
    noticeLbl->setWordWrap(true); // two lines where the page is narrow
    noticeLbl->hide();

    // The page scrolls where the window is smaller than the page (beside a
    // large window, or on a small screen); header and buttons stay.
    m_page = ScreenFit::scrollingPage(PagePanel1);
    setWidth(kStepWidth);
    connect(PagePanel1, &PagePanel::Change, this, &instrWin::layOut);

    connect(nextBtn, &PushButton::clicked, this, &instrWin::nextBtn_Action);
    connect(prevBtn, &PushButton::clicked, this, &instrWin::prevBtn_Action);
    connect(closeBtn, &PushButton::clicked, this, &instrWin::closeBtn_Action);
    connect(doneBtn, &PushButton::clicked, this, &instrWin::doneBtn_Action);

    Event_Open();
}

instrWin::~instrWin()
{
    if (App::instructionsWindow == this)
        App::instructionsWindow = nullptr;
}

HelpView *instrWin::HTMLView()
{
    if (!m_view) {
        QPointer<instrWin> self(this);
        HelpViewCallbacks callbacks;
        callbacks.acceptNavigation = &acceptHelpNavigation;
        callbacks.loadFinished = [self](bool ok) {
            // A refused link also ends in a failed load: the page shown stays.
            if (!self)
                return;
            if (ok)
                self->m_helpShown = true;
            else if (!self->m_helpShown)
                self->HTMLView_Error();
        };
        m_view = HelpViewModule::make(m_htmlPage, callbacks);
        if (!m_view)
            return nullptr;
        // The view fills its page of the panel, whatever the window's width.
        auto *fill = new QVBoxLayout(m_htmlPage);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_view->widget());
    }
    return m_view;
}

void instrWin::Event_Open()
{
    QString caption;
    QString tag;
    if (Window1::hasInstance()) {
        if (PopupMenu *couriers = Window1::instance()->courierPop()) {
            caption = couriers->Text().trimmed();
            if (couriers->ListIndex() >= 0)
                tag = couriers->RowTag(couriers->ListIndex()).toString();
        }
    }
    openFor(caption, tag);
}

void instrWin::openFor(const QString &courierCaption, const QString &tag)
{
    const QString caption = courierCaption.trimmed();
    if (caption.isEmpty() || caption.compare(QLatin1String(kOtherWebsite), Qt::CaseInsensitive) == 0) {
        stepPictureMode(QString());
        return;
    }

    const QStringList fields = tag.split(QLatin1Char('|'));
    const QString pageName = fields.value(0);
    const QString mode = fields.value(1);
    closeBtn->setVisible(true);
    closeBtn->setEnabled(true);
    prevBtn->hide();
    nextBtn->hide();
    // The guide's one button: Return closes it.
    closeBtn->setDefault(true);
    PagePanel1->setValue(1);
    setWidth(kHelpWidth);
    closeBtn->move((width() - closeBtn->width()) / 2, closeBtn->y());
    if (mode.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0)
        instMode = 1;
    else if (mode.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
        instMode = 2;
    else if (mode.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
        instMode = 3;
    loadHelp(HelpNavigation::helpPage(App::helpFolder(), pageName));
}

void instrWin::loadHelp(const QUrl &address)
{
    m_requested = address;
    if (address.isEmpty()) {
        stepPictureMode(QStringLiteral("The help page is not available; these steps show the set-up."));
        return;
    }
    if (!HTMLView()) {
        HTMLView_Error();
        return;
    }
    m_view->load(address);
    m_view->widget()->show();
    PagePanel1->setValue(1);
}

void instrWin::HTMLView_Error()
{
    if (m_isNotice) {
        noticeLbl->setText(QStringLiteral("The help page could not be loaded."));
        noticeLbl->show();
        view0->show();
        PagePanel1->setValue(0);
        return;
    }
    // A blank view helps nobody: the step pictures take its place.
    stepPictureMode(QStringLiteral("The help page could not be loaded; these steps show the set-up."));
}

void instrWin::stepPictureMode(const QString &notice)
{
    setWidth(kStepWidth);
    images.clear();
    for (const QPixmap *picture : {_x_custStep1::custStep1(), _x_custStep2::custStep2(), _x_custStep3::custStep3(),
                                   _x_custStep4::custStep4()})
        images.append(picture ? *picture : QPixmap());
    pageOn = 0;
    nextBtn->show();
    nextBtn->setText(QStringLiteral("Next"));
    // Return steps on, and closes the window after the last step.
    nextBtn->setDefault(true);
    prevBtn->show();
    prevBtn->setEnabled(false);
    closeBtn->hide();
    noticeLbl->setText(notice);
    noticeLbl->setVisible(!notice.isEmpty());
    showStep();
    PagePanel1->setValue(0);
}

void instrWin::showStep()
{
    stepLbl->setText(QString::number(pageOn + 1));
    view0->setBackdrop(images.value(pageOn));
    layOut();
}

void instrWin::nextBtn_Action()
{
    const int n = int(images.size());
    if (pageOn >= n - 1) {
        close();
        return;
    }
    ++pageOn;
    prevBtn->setEnabled(true);
    showStep();
    nextBtn->setText(pageOn == n - 1 ? QStringLiteral("Done") : QStringLiteral("Next"));
}

void instrWin::prevBtn_Action()
{
    if (pageOn <= 0)
        return;
    --pageOn;
    showStep();
    nextBtn->setText(QStringLiteral("Next"));
    if (pageOn == 0)
        prevBtn->setEnabled(false);
}

void instrWin::closeBtn_Action()
{
    close();
}

void instrWin::doneBtn_Action()
{
    close();
}

void instrWin::setWidth(int width)
{
    // Never narrower than the header's longer line: a picture narrower than
    // the text would cut the sentence at both edges.
    const QFontMetrics fm(Label1->font());
    int header = 0;
    for (const QString &line : Label1->text().split(QLatin1Char('\n')))
        header = qMax(header, fm.horizontalAdvance(line));
    const int full = qMax(width, header + 2 * kHeaderMargin);
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(full, kHeight);
    resize(full, kHeight);
    layOut();
}

void instrWin::layOut()
{
    const int w = width(), h = height();
    const int header = qMax(kHeaderHeight, Label1->heightForWidth(w) + 8);
    Label1->setGeometry(0, 0, w, header);
    Rectangle2->setGeometry(0, header - 1, w, 1);
    bgRect->setGeometry(-2, h - kStripHeight, w + 4, kStripHeight + 1);
    white6->resize(bgRect->width(), white6->height());
    const int buttons = h - 35;
    nextBtn->move(w - 98, buttons);
    prevBtn->move(w - 190, buttons);
    doneBtn->move(18, buttons);
    dontChk->move(110, buttons);
    closeBtn->move((w - closeBtn->width()) / 2, buttons);
    // The page: the viewport between header and strip; the step picture
    // keeps its size in it, the help page takes the viewport's.
    const QRect viewport(0, header, w, h - kStripHeight - header);
    m_page->setGeometry(viewport);
    QSize page = viewport.size();
    if (PagePanel1->value() == 0) {
        const QSize picture = view0->backdrop().isNull() ? QSize() : view0->backdrop().deviceIndependentSize().toSize();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_page);
        const bool wide = picture.width() > page.width(), tall = picture.height() > page.height();
        page = page.shrunkBy(QMargins(0, 0, tall ? bar : 0, wide ? bar : 0)).expandedTo(picture);
    }
    PagePanel1->resize(page);
    view0->resize(page);
    // The notice wraps within the part of the page that shows.
    const int notice = qMax(0, qMin(600, qMin(page.width(), viewport.width()) - noticeLbl->x() - 8));
    noticeLbl->resize(notice, qMax(24, noticeLbl->heightForWidth(notice)));
}

void instrWin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Beside the main window, whose wizard it explains; the extraction
    // window places it beside itself when it opens.
    if (Window1::hasInstance() && Window1::instance()->isVisible())
        placeBeside(this, Window1::instance());
}

void instrWin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The header and strip stretch, "Next" and "Previous" follow the right
    // edge, "Close Window" the middle, the buttons the foot.
    layOut();
}

void instrWin::asNotice()
{
    m_isNotice = true;
    nextBtn->hide();
    prevBtn->hide();
    closeBtn->setText(QStringLiteral("Close Window"));
    closeBtn->setDefault(true);
    stepLbl->hide();
    stepRect->hide();
    noticeLbl->hide();
}

instrWin *instrWin::savedNotice()
{
    if (auto *old = qobject_cast<instrWin *>(App::instructionsWindow.data()))
        old->close();
    auto *notice = new instrWin();
    App::instructionsWindow = notice;
    notice->asNotice();
    const QPixmap *picture = _x_extracPrinSet::extracPrinSet();
    if (picture)
        notice->setWidth(picture->width());
    notice->closeBtn->move((notice->width() - notice->closeBtn->width()) / 2, notice->closeBtn->y());
    notice->view0->setBackdrop(picture ? *picture : QPixmap());
    notice->layOut();
    if (notice->m_view)
        notice->m_view->widget()->hide();
    notice->closeBtn->show();
    notice->PagePanel1->setValue(0);
    notice->show();
    return notice;
}

instrWin *instrWin::shipmentNotice()
{
    if (auto *old = qobject_cast<instrWin *>(App::instructionsWindow.data()))
        old->close();
    auto *notice = new instrWin();
    App::instructionsWindow = notice;
    notice->asNotice();
    notice->closeBtn->move((notice->width() - notice->closeBtn->width()) / 2, notice->closeBtn->y());
    notice->view0->setBackdrop(QPixmap());
    const QUrl page = HelpNavigation::helpPage(App::helpFolder(), QStringLiteral("shippingnotei.html"));
    if (page.isEmpty()) {
        notice->noticeLbl->setText(QStringLiteral("The help page about shipping notes is not available."));
        notice->noticeLbl->show();
        notice->PagePanel1->setValue(0);
    } else if (!notice->HTMLView()) {
        notice->m_requested = page;
        notice->HTMLView_Error();
    } else {
        notice->m_requested = page;
        notice->m_view->load(page);
        notice->m_view->widget()->show();
        notice->view0->hide();
        notice->PagePanel1->setValue(1);
    }
    notice->closeBtn->show();
    notice->show();
    return notice;
}

void instrWin::closeEvent(QCloseEvent *event)
{
    // Every close request closes it (the dialog's own would ask reject(),
    // which ignores Escape); a window manager's close box acts as Close.
    event->accept();
}

void instrWin::reject()
{
    // Escape closes it, as its Close (or the last step's Done) does.
    close();
}

#include "moc_instrWin.cpp"
