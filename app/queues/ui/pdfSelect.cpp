/*
 * Lets the user pick the document for a test print and leaves its path in
 * UtilityMod::extractionImage, which the caller reads after the dialog has closed. Browse fills
 * that variable and the read-only field, and Print closes the dialog only when the stored path
 * exists. Whether the Cancel button is visible is also the dialog's state: reject() and
 * closeEvent() consult it, so the caller must set it before running the dialog.
 */
#include "pdfSelect.h"

#include "DialogHook.h"
#include "QueueUi.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<pdfSelect> pdfSelect::s_open;

namespace {
std::function<QString(QWidget *, const QString &)> g_openHook;

// Extensions are separated by semicolons, without dots; fileFilter() turns them into patterns.
struct FileType {
    const char *name;
    const char *typeCode; // the Mac's four-character type code
    const char *extensions;
};
// The documents a test print can use; JPEG and PNG are offered first.
constexpr FileType kTypes[] = {
    {"image/jpeg", "JPEG", "jpg;jpeg"},
    {"image/png", "PNG ", "png"},
    {"image/pdf", "PDF", "pdf"},
};
} // namespace

pdfSelect *pdfSelect::instance(QWidget *parent)
{
    // The guarded pointer becomes null when the dialog is deleted, so the next call builds a fresh
    // one. While a dialog exists it is returned as it is and the parent argument has no effect.
    if (!s_open)
        s_open = new pdfSelect(parent);
    return s_open;
}

pdfSelect::pdfSelect(QWidget *parent)
    // A framed dialog over its window: a frameless sheet read as part of
    // the window under it.
    : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("pdfSelect"));
    setWindowTitle(QStringLiteral("Test Label File"));
    // Closing deletes the dialog, so a pointer from instance() must not be kept beyond its run.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(528, 146);
    setModal(true);

    auto *grid = new QGridLayout(this);
    decLbl = new QLabel(QStringLiteral("Please select your label file to extract and print \n"
                                       "as a test label and click the print button."),
                        this);
    decLbl->setObjectName(QStringLiteral("decLbl"));
    decLbl->setAlignment(Qt::AlignCenter);
    decLbl->setStyleSheet(QStringLiteral("font-family: 'Helvetica Neue'; font-size: 14px;"));
    grid->addWidget(decLbl, 0, 0, 1, 3);

    locFld = new QLineEdit(this);
    locFld->setObjectName(QStringLiteral("locFld"));
    locFld->setReadOnly(true);
    locFld->setPlaceholderText(QStringLiteral("Click the browse button to select the file."));
    grid->addWidget(locFld, 1, 0, 1, 2);
    browseBtn = new QPushButton(QStringLiteral("Browse"), this);
    browseBtn->setObjectName(QStringLiteral("browseBtn"));
    grid->addWidget(browseBtn, 1, 2);

    cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    // Hidden unless the caller shows it, which also blocks Escape by default.
    cancelBtn->setVisible(false);
    grid->addWidget(cancelBtn, 2, 0, Qt::AlignLeft);
    printBtn = new QPushButton(QStringLiteral("Print"), this);
    printBtn->setObjectName(QStringLiteral("printBtn"));
    printBtn->setDefault(true);
    grid->addWidget(printBtn, 2, 2);

    connect(browseBtn, &QPushButton::clicked, this, &pdfSelect::browseBtn_Action);
    connect(printBtn, &QPushButton::clicked, this, &pdfSelect::printBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &pdfSelect::cancelBtn_Action);
}

// Builds a Qt filter string with the combined entry first, so that one is preselected: "Documents
// (*.jpg *.jpeg *.png *.pdf);;image/jpeg (*.jpg *.jpeg);;image/png (*.png);;image/pdf (*.pdf)".
QString pdfSelect::fileFilter()
{
    QStringList parts;
    for (const FileType &type : kTypes) {
        QStringList patterns;
        for (const QString &ext : QString::fromLatin1(type.extensions).split(QLatin1Char(';')))
            patterns << QStringLiteral("*.") + ext;
        parts << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(type.name), patterns.join(QLatin1Char(' ')));
    }
    QStringList all;
    for (const FileType &type : kTypes)
        for (const QString &ext : QString::fromLatin1(type.extensions).split(QLatin1Char(';')))
            all << QStringLiteral("*.") + ext;
    return QStringLiteral("Documents (%1);;").arg(all.join(QLatin1Char(' '))) + parts.join(QStringLiteral(";;"));
}

// The hook replaces the system's file dialog and receives the parent and filter; an empty function
// restores the system dialog.
void pdfSelect::setOpenDialogHook(std::function<QString(QWidget *, const QString &)> hook)
{
    g_openHook = std::move(hook);
}

void pdfSelect::browseBtn_Action()
{
    const QString chosen = g_openHook ? g_openHook(this, fileFilter())
                                      : QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), fileFilter());
    // A cancelled dialog gives an empty string; that or a folder leaves the earlier choice
    // untouched.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    // The absolute path stays valid if the working directory changes; only the field shows native
    // separators.
    UtilityMod::extractionImage = QFileInfo(chosen).absoluteFilePath();
    locFld->setText(QDir::toNativeSeparators(UtilityMod::extractionImage));
}

void pdfSelect::printBtn_Action()
{
    // Existence is tested again because the file may have gone since it was chosen; on failure the
    // dialog stays open for another choice.
    if (!UtilityMod::extractionImage.isEmpty() && QFileInfo::exists(UtilityMod::extractionImage)) {
        done(QDialog::Accepted);
        return;
    }
    DialogHook::msgBox(QStringLiteral("You must choose a PDF to print"));
}

void pdfSelect::cancelBtn_Action()
{
    done(QDialog::Rejected);
}

// Escape arrives here and does nothing while Cancel is hidden. Otherwise the Cancel action ends
// the dialog through done(), which does not lead back into reject().
void pdfSelect::reject()
{
    if (cancelBtn->isVisible())
        cancelBtn_Action();
}

// The accepted result is let through as well, so a close event that follows Print is not refused
// when Cancel is hidden.
void pdfSelect::closeEvent(QCloseEvent *event)
{
    // No close button; a close from the system counts only while Cancel is offered.
    if (cancelBtn->isVisible() || result() == QDialog::Accepted)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
