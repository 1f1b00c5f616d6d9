// The Maintenance tab's chooser, re-installation roads, Save buttons and
// settings file, driven by clicks on the real main window against a
// private scheduler: queues made by the real PPD writer and installer
// (the real privileged runner when root, as in CI), printing to a loopback
// listener. The import and extraction windows are the real ones, linked
// as the running application links them.
#include "App.h"
#include "Controls.h"
#include "Desktop.h"
#include "CanvasModel.h"
#include "ExtracWindow.h"
#include "ExtractionKeys.h"
#include "ExtractionSave.h"
#include "LabelBytes.h"
#include "LetterPdf.h"
#include "PageSplit.h"
#include "QueueConfig.h"
#include "QueueDialogs.h"
#include "RecipeKeys.h"
#include "SelectCanvas.h"
#include "SelectControl.h"
#include "UserInput.h"
#include "WindowLinks.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "DriverPrinting.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "Installer.h"
#include "LabelSize.h"
#include "LoopbackPrinter.h"
#include "MaintenanceUi.h"
#include "NetSettings.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "QueueDialogs.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "SmallWindows.h"
#include "StandInAuthorization.h"
#include "TabView.h"
#include "TempRoot.h"
#include "Window1.h"
#include "WizardPages.h"
#include "WizardUi.h"
#include "advancedSettings.h"
#include "editSizesWin.h"
#include "printerSelWindow.h"
#include "setlabeltype.h"
#include "sizeWin.h"

#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using UtilityMod::Keys;

using namespace UtilityMod;

namespace {

QString ppdPathOf(const QString &name)
{
    return platform::Paths::instance().ppdFolder() + ppdFileName(name).fileName;
}

// cupstestppd's verdict; the raster filter is a driver component this
// machine lacks, so its absence is only a warning.
bool cupsAccepts(const QString &ppd, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("cupstestppd"), {QStringLiteral("-W"), QStringLiteral("filters"), ppd});
    p.waitForFinished(20000);
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The settings a PPD carries, read back as the Maintenance tab reads them.
QMap<QString, QString> settingsOf(const QString &name)
{
    SetPrintSetDefaults();
    QMap<QString, QString> m;
    if (getprinteroptions(name, QString(), false).result != 0)
        return m;
    const PrinterVars &r = *printerVars;
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.key(i), PrinterVars::textForm(r.valueAt(i)));
    return m;
}

QStringList sizeLines()
{
    QStringList lines;
    for (const LabelSizeRef &s : std::as_const(sizes))
        lines << QStringLiteral("%1 %2x%3 %4").arg(s->Name).arg(s->WidthInches(), 0, 'f', 3).arg(s->HeightInches(), 0, 'f', 3).arg(s->continuous);
    return lines;
}

// In the extraction window: the courier's page dropped on the canvas and its
// crop's right edge moved in by `cut` points; the keys the extraction settings
// compute for it, before Save or Cancel is pressed.
QMap<QString, QString> cropPage(ExtracWindow *w, const QString &pdf, int cut)
{
    SelectCanvasModel &m = w->canvas();
    if (m.pictureLoc.isEmpty())
        dropFile(w->SelectControl1->editCanvas(), pdf);
    if (w->repeatsBack->isVisible())
        w->repeatsNBtn->click();
    if (!w->cropCheck->isChecked())
        w->cropCheck->click();
    const RectRef crop = m.cropRect;
    if (!crop)
        return {};
    const QPoint right(int(m.viewX + crop->Left + crop->Width), int(m.viewY + crop->Top + crop->Height / 2));
    drag(w->SelectControl1->editCanvas(), right, right - QPoint(cut, 0));
    PrinterVars computed = *printerVars;
    if (Extraction::saveExtraction(w->snapshot(), computed).outcome != Extraction::SaveOutcome::Saved)
        return {};
    return extractionKeys(computed);
}

} // namespace

class MaintenanceTabTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void chooserRowsAndButtons();
    void defaultSettingsRoad();
    void extractionRoad();
    void sizesRoad();
    void stripSavesReloadAndCheckFields();
    void failedInstallKeepsOldPpd();
    void exportImportToSecondQueue();
    void networkAndMediaTypeWindows();
    void deleteThisPrinter();
    void unreadableQueueIsReportedOnce();

private:
    // Installs a queue through the real writer and installer, printing to
    // the loopback listener.
    void installQueue(const QString &name);
    void showMaintenance();
    void choose(const QString &name);
    QByteArray ppdBytes(const QString &name) { return readFileBytes(ppdPathOf(name)); }

    std::unique_ptr<TempRoot> m_root;
    std::unique_ptr<PrivateCupsd> m_cupsd;
    std::unique_ptr<LoopbackPrinter> m_printer;
    Window1 *m_window = nullptr;
    QTemporaryDir m_files;
    QTemporaryDir m_runtime; // the spool folder of this run alone
};

void MaintenanceTabTest::initTestCase()
{
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    // Every road writes a queue's PPD into the PPD folder as installed, with
    // the real root runner.
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    m_root = std::make_unique<TempRoot>();
    // Test labels and calibrations go through the user's private spool
    // folder; in a runtime folder of its own it is not /tmp's, which other
    // runs share.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    // The bundle's resources: the templates and the model catalogue.
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    resetResourcesCache();
    _x_zpl::resetCache();
    setTextConventions();
    App::driverType = QStringLiteral("Vivoz");
    rasterName = QStringLiteral("rastertovarnholtP");
    QVERIFY(installDriverFilter(*m_root, rasterName));
    m_cupsd = std::make_unique<PrivateCupsd>();
    QVERIFY2(startPrintingScheduler(*m_cupsd), qPrintable(m_cupsd->lastError()));
    m_printer = std::make_unique<LoopbackPrinter>();
    m_window = Window1::instance();
    // What the start-up sequence does for the queue operations.
    MainWindow = m_window;
    mainWindowInstallStatus = [this](int state) { m_window->InstallStatus(state); };
    QueueDialogs::install();
    WizardUi::setTestLabelWaitMs(100);
    m_window->loader = new loadingWin(m_window);
    m_window->loader->hide();
    m_window->show();
    QVERIFY(m_files.isValid());
}

void MaintenanceTabTest::cleanupTestCase()
{
    qunsetenv("XDG_RUNTIME_DIR");
    leavePrintingScheduler();
    WizardUi::setTestLabelWaitMs(10000);
    mainWindowInstallStatus = nullptr;
    MainWindow = nullptr;
    MaintenanceUi::setExtractionModifier(nullptr);
    MaintenanceUi::setImportWindow(nullptr);
    MaintenanceUi::setSaveDialog(nullptr);
    MaintenanceUi::setOpenDialog(nullptr);
    restoreRealAuthorization();
    m_cupsd.reset();
}

void MaintenanceTabTest::initTest()
{
    App::resetState();
    App::therver = 1;
    DialogHook::reset();
    DialogHook::setScripted(true);
    SetPrintSetDefaults();
    resetSizeLists();
}

void MaintenanceTabTest::cleanupTest()
{
    QCOMPARE(DialogHook::unanswered(), 0);
    MaintenanceUi::setExtractionModifier(nullptr);
    MaintenanceUi::setImportWindow(nullptr);
}

void MaintenanceTabTest::installQueue(const QString &name)
{
    SetPrintSetDefaults();
    resetSizeLists();
    PrinterVars &r = *printerVars;
    r.setValue(Keys::Name, name);
    r.setValue(Keys::Make, "Vivoz");
    r.setValue(Keys::Model, "VX420d - ZPL");
    r.setValue(Keys::Connection, "TCP-IP RAW (Jet Direct)");
    r.setValue(Keys::Address, "127.0.0.1");
    r.setValue(Keys::QueueName, QString::number(m_printer->port()));
    r.setValue(Keys::Language, "Z");
    r.setValue(Keys::slowdown, "5");
    sizes << std::make_shared<LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false)
          << std::make_shared<LabelSize>(QStringLiteral("Roll 2"), 2.0, 1.0, 1, false);
    defaultSizeIndex = 0;
    const MakePPDResult ppd = MakePPD();
    QVERIFY2(ppd.ok, qPrintable(ppd.error));
    const InstallResult installed = Installprinter(4, false);
    QVERIFY2(installed.stage == InstallResult::Installed, qPrintable(installed.message + m_cupsd->errorLog()));
}

void MaintenanceTabTest::showMaintenance()
{
    TabView *tabs = m_window->MainTabs();
    tabs->setSelectedTab(tabs->Tabs.size() - 1);
}

void MaintenanceTabTest::choose(const QString &name)
{
    PopupMenu *port = m_window->port();
    const int row = port->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    port->setListIndex(row);
    QCOMPARE(port->Text(), name);
}

void MaintenanceTabTest::chooserRowsAndButtons()
{
    // No queue: the placeholder, unselected, a disabled chooser and actions.
    InstalledPrinters = InstalledPrinterTable();
    showMaintenance();
    PopupMenu *port = m_window->port();
    QCOMPARE(port->ListCount(), 1);
    QCOMPARE(port->List(0), QStringLiteral("No Printers Found Using Varnholt Labrisk"));
    QCOMPARE(port->ListIndex(), -1);
    QVERIFY(!port->isEnabled());
    for (QWidget *b : {(QWidget *)m_window->maintTestBtn(), (QWidget *)m_window->maintExportBtn(),
                       (QWidget *)m_window->maintCalibrateBtn(), (QWidget *)m_window->pauseSaveBtn()})
        QVERIFY(!b->isEnabled());
    QVERIFY(m_window->maintImportBtn()->isEnabled());

    // Refresh with only hidden names selects the placeholder: still no queue.
    QVERIFY(QDir().mkpath(platform::Paths::instance().ppdFolder()));
    m_window->refrBtn_Action();
    QCOMPARE(port->List(0), QStringLiteral("No Printers Found Using Varnholt Labrisk"));
    QVERIFY(!m_window->maintTestBtn()->isEnabled());

    // A real queue: chosen on the Maintenance tab, its record is loaded.
    installQueue(QStringLiteral("Dock Printer"));
    m_window->delayTxt()->setText("stale");
    m_window->refrBtn_Action();
    QVERIFY(port->isEnabled());
    QCOMPARE(port->Text(), QStringLiteral("Dock Printer"));
    QCOMPARE(m_window->gport, QStringLiteral("DockPrinter"));
    QCOMPARE(m_window->gname, QStringLiteral("Dock Printer"));
    QCOMPARE(m_window->delayTxt()->text(), QStringLiteral("5"));
    QCOMPARE(m_window->chunkTxt()->text(), QString());
    QCOMPARE(m_window->pauseTxt()->text(), QStringLiteral("0"));
    QVERIFY(m_window->maintTestBtn()->isEnabled());
    QVERIFY(m_window->maintResetPrinterBtn()->isEnabled());
    QVERIFY(m_window->maintCalibrateBtn()->isEnabled());
    QVERIFY(m_window->maintNetBtn()->isEnabled()); // Z in edition 1
    QVERIFY(!m_window->butMedType()->isEnabled());

    // A refill keeps the selected row while the rows still reach it.
    InstalledPrinter a, b;
    a.ExternalName = "Dock Printer"; a.InternalName = "DockPrinter";
    b.ExternalName = " Front "; b.InternalName = "Front";
    InstalledPrinters = InstalledPrinterTable();
    InstalledPrinters.insert(a.ExternalName, a);
    InstalledPrinters.insert(b.ExternalName, b);
    InstalledPrinter setup;
    setup.ExternalName = "Varnholt Thermal Setup"; setup.InternalName = "Setup";
    InstalledPrinters.insert(setup.ExternalName, setup);
    m_window->fillprintmenu(port);
    QCOMPARE(port->ListCount(), 2);
    DialogHook::pushAnswer(QMessageBox::Ok); // Front has no PPD
    port->setListIndex(1);
    DialogHook::pushAnswer(QMessageBox::Ok); // ...nor at the refill
    m_window->fillprintmenu(port);
    QCOMPARE(port->ListIndex(), 1);
    QCOMPARE(m_window->gport, QStringLiteral("Front"));
    QVERIFY(DialogHook::shownTexts().contains("This printer is not compatible with this installer"));
    // The strip keeps the earlier queue's values after a failed reload.
    QCOMPARE(m_window->delayTxt()->text(), QStringLiteral("5"));
    InstalledPrinters = InstalledPrinterTable();
    InstalledPrinters.insert(a.ExternalName, a);
    m_window->fillprintmenu(port); // index 1 is gone: the first row
    QCOMPARE(port->ListIndex(), 0);

    // A refill on the Install tab sets the queue but reads no record.
    m_window->MainTabs()->setSelectedTab(0);
    m_window->delayTxt()->setText("kept");
    m_window->fillprintmenu(port);
    QCOMPARE(m_window->gport, QStringLiteral("DockPrinter"));
    QCOMPARE(m_window->delayTxt()->text(), QStringLiteral("kept"));
    showMaintenance();
    QCOMPARE(m_window->delayTxt()->text(), QStringLiteral("5"));
}

void MaintenanceTabTest::defaultSettingsRoad()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    const QByteArray before = ppdBytes("Dock Printer");

    // Cancel: nothing written, nothing run, the height stays.
    const int height = m_window->content()->height();
    DialogHook::pushScript([](QDialog *d) {
        auto *w = qobject_cast<advancedSettings *>(d);
        QVERIFY(w);
        w->cancelBtn->click();
    });
    QTest::mouseClick(m_window->maintAdjDefBtn(), Qt::LeftButton);
    QCOMPARE(ppdBytes("Dock Printer"), before);
    QCOMPARE(m_window->content()->height(), height);

    // Save with another darkness: the queue's PPD changes and CUPS takes it.
    int darkness = -1;
    DialogHook::pushScript([&darkness](QDialog *d) {
        auto *w = qobject_cast<advancedSettings *>(d);
        QVERIFY(w);
        QSlider *s = w->darknessSlider;
        darkness = s->value() == s->maximum() ? s->minimum() : s->maximum();
        s->setValue(darkness);
        w->saveBtn->click();
    });
    QTest::mouseClick(m_window->maintAdjDefBtn(), Qt::LeftButton);
    QVERIFY(ppdBytes("Dock Printer") != before);
    QCOMPARE(settingsOf("Dock Printer").value(Keys::defHeat.toString()).toInt(), darkness);
    QString output;
    QVERIFY2(cupsAccepts(ppdPathOf("Dock Printer"), &output), qPrintable(output));
    QVERIFY(m_cupsd->lpstat({"-v", "DockPrinter"}).out.contains(QString("socket://127.0.0.1:%1").arg(m_printer->port())));
    // The tab's own height: no band of the empty strip below its last row.
    QCOMPARE(m_window->content()->height(), 540);
    QVERIFY(!m_window->loader->isVisible());
    QVERIFY(QDir(platform::Paths::instance().ppdFolder()).entryList({"*.pending"}, QDir::Files | QDir::Hidden).isEmpty());
}

void MaintenanceTabTest::extractionRoad()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    linkWindows();
    UtilityMod::setPageFolderBase(m_files.path());
    const QString pdf = m_files.filePath(QStringLiteral("Courier Label.pdf"));
    QVERIFY(writeLetterPdf(pdf, 1, [](QPainter &p, int) {
        p.fillRect(QRect(0, 0, 612, 792), Qt::white);
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(QRect(40, 60, 288, 432));
    }));
    const QByteArray before = ppdBytes("Dock Printer");

    // Cancel after a crop: nothing written.
    bool shown = false;
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = qobject_cast<ExtracWindow *>(d);
        QVERIFY(w);
        shown = true;
        QVERIFY(!cropPage(w, pdf, 30).isEmpty());
        w->cancelBtn->click();
    });
    QTest::mouseClick(m_window->maintAdjExtracBtn(), Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(ppdBytes("Dock Printer"), before);

    // Save: the queue is installed again with the recipe's keys.
    QMap<QString, QString> computed;
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = qobject_cast<ExtracWindow *>(d);
        QVERIFY(w);
        QVERIFY(w->canvas().adjusting);
        computed = cropPage(w, pdf, 40);
        w->saveBtn->click();
    });
    QTest::mouseClick(m_window->maintAdjExtracBtn(), Qt::LeftButton);
    QVERIFY(!computed.isEmpty());
    QVERIFY(ppdBytes("Dock Printer") != before);
    QString output;
    QVERIFY2(cupsAccepts(ppdPathOf("Dock Printer"), &output), qPrintable(output));
    QVERIFY(m_cupsd->lpstat({"-v", "DockPrinter"}).out.contains(QString("socket://127.0.0.1:%1").arg(m_printer->port())));
    // Installed again, the queue fits larger pages whole and, cutting from
    // the page, takes PDF jobs as they are (filter_cups_test prints them).
    QVERIFY(m_cupsd->lpoptions({"-p", "DockPrinter"}).out.contains("print-scaling=fit"));
    QVERIFY(ppdBytes("Dock Printer").contains("\n*cupsFilter:    \"application/pdf 0 "));
    const auto settings = settingsOf("Dock Printer");
    QCOMPARE(settings.value(Keys::extrac.toString()), QStringLiteral("True"));
    QCOMPARE(extractionKeys(), computed);

    // A second crop, saved over the first.
    QMap<QString, QString> again;
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = qobject_cast<ExtracWindow *>(d);
        QVERIFY(w);
        again = cropPage(w, pdf, 70);
        w->saveBtn->click();
    });
    QTest::mouseClick(m_window->maintAdjExtracBtn(), Qt::LeftButton);
    QVERIFY(!again.isEmpty() && again.value(Keys::cropWidth.toString()) != computed.value(Keys::cropWidth.toString()));
    settingsOf("Dock Printer");
    QCOMPARE(extractionKeys(), again);
    QVERIFY2(cupsAccepts(ppdPathOf("Dock Printer"), &output), qPrintable(output));
    UtilityMod::setPageFolderBase(QString());

    // A recipe the window cannot read (a key it reads is missing): the
    // user is told, and the queue stays as it is.
    const QByteArray saved = ppdBytes("Dock Printer");
    int opened = 0;
    MaintenanceUi::setExtractionModifier([&opened]() -> bool {
        ++opened;
        throw UtilityMod::KeyNotFound(QStringLiteral("repeatAcross"));
    });
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintAdjExtracBtn(), Qt::LeftButton);
    QCOMPARE(opened, 1);
    QVERIFY(DialogHook::shownTexts().last().contains("\"repeatAcross\""));
    QCOMPARE(ppdBytes("Dock Printer"), saved);
    linkWindows();
}

void MaintenanceTabTest::sizesRoad()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    QString added;
    DialogHook::pushScript([&added](QDialog *d) {
        auto *w = qobject_cast<editSizesWin *>(d);
        QVERIFY(w);
        QCOMPARE(w->sizesLst->rowCount(), 2);
        QVERIFY(w->sizesPop->ListCount() >= 2);
        QCOMPARE(w->sizesPop->List(w->sizesPop->ListCount() - 1), QStringLiteral("Add Other Label Size"));
        // A catalogue size of another page size than the printer's two.
        for (int row = 0; row < w->sizesPop->ListCount() - 1 && added.isEmpty(); ++row) {
            const QString name = w->sizesPop->List(row);
            if (!name.contains("4 x 6") && !name.contains("2 x 1") && !name.contains("101.6") && !name.contains("50.8 x 25.4"))
                added = name, w->sizesPop->setListIndex(row);
        }
        w->sizeAddBtn->click();
        w->doneBtn->click();
    });
    QTest::mouseClick(m_window->maintAdjPageBtn(), Qt::LeftButton);
    QVERIFY(!added.isEmpty());
    settingsOf("Dock Printer");
    QCOMPARE(sizes.size(), 3);
    QVERIFY(sizeLines().join('\n').contains(added));
    QString output;
    QVERIFY2(cupsAccepts(ppdPathOf("Dock Printer"), &output), qPrintable(output));

    // forceExtrac: the editor does not open.
    // A queue set up to cut its labels from pages (the writer refuses sizes
    // with it, so the flag goes into the written file itself).
    QByteArray forced = ppdBytes("Dock Printer");
    QVERIFY(forced.contains("forceExtrac=False;"));
    forced.replace("forceExtrac=False;", "forceExtrac=True;");
    QFile ppd(ppdPathOf("Dock Printer"));
    QVERIFY(ppd.open(QIODevice::WriteOnly));
    ppd.write(forced);
    ppd.close();
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintAdjPageBtn(), Qt::LeftButton);
    QVERIFY(DialogHook::shownTexts().contains("You cannot edit page sizes for extracted labels"));
}

void MaintenanceTabTest::stripSavesReloadAndCheckFields()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    // Another window filled the record with another printer since the choice.
    printerVars->setValue(Keys::Name, "Someone Else");

    m_window->delayTxt()->setText("0");
    m_window->chunkTxt()->setText("512");
    QTest::mouseClick(m_window->delChunkSaveBtn(), Qt::LeftButton);
    QString text = QString::fromUtf8(ppdBytes("Dock Printer"));
    QVERIFY(text.contains("bufsize=512;"));
    QVERIFY(!text.contains("slowdown="));
    QVERIFY(!QFile::exists(ppdPathOf("Someone Else")));

    m_window->pauseTxt()->setText("250");
    QTest::mouseClick(m_window->pauseSaveBtn(), Qt::LeftButton);
    QCOMPARE(settingsOf("Dock Printer").value(Keys::slowPage.toString()), QStringLiteral("250"));

    // Values that would break the settings lines or the device URI: refused.
    const QByteArray before = ppdBytes("Dock Printer");
    m_window->pauseTxt()->setText("1;Backend=x");
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->pauseSaveBtn(), Qt::LeftButton);
    m_window->chunkTxt()->setText("512&Opt=X");
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->delChunkSaveBtn(), Qt::LeftButton);
    QCOMPARE(ppdBytes("Dock Printer"), before);
    // A number past the delay's range never reaches the device address; the
    // message gives the range, and the field (the strip shown) gets the keyboard.
    m_window->showMaintenanceWithStrip();
    choose(QStringLiteral("Dock Printer"));
    m_window->chunkTxt()->setText("512");
    m_window->delayTxt()->setText("99999999999999999999");
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->delChunkSaveBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().constLast(),
             QStringLiteral("The delay must be a whole number from 0 to 10000 (\"99999999999999999999\" is not)."));
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(m_window->delayTxt()));
    QCOMPARE(ppdBytes("Dock Printer"), before);
}

void MaintenanceTabTest::failedInstallKeepsOldPpd()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    const QByteArray before = ppdBytes("Dock Printer");
    // The scheduler cannot be reached: lpadmin fails.
    qputenv("CUPS_SERVER", QFile::encodeName(m_files.filePath("no-such-socket")));
    m_window->pauseTxt()->setText("300");
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->pauseSaveBtn(), Qt::LeftButton);
    qputenv("CUPS_SERVER", m_cupsd->socketPath().toUtf8());
    QCOMPARE(DialogHook::shownTexts().value(0).left(46), QStringLiteral("An error occured while installing your printer"));
    // ... and why: the printing system does not answer.
    QVERIFY(DialogHook::shownTexts().value(0).endsWith(QueueConfig::schedulerDownText()));
    // ... once, and with no "error code: 0", which read as no error.
    QCOMPARE(DialogHook::shownTexts().value(0).count(QueueConfig::schedulerDownText()), 1);
    QVERIFY(!DialogHook::shownTexts().value(0).contains(QLatin1String("error code")));
    QCOMPARE(ppdBytes("Dock Printer"), before);
    QVERIFY(QDir(platform::Paths::instance().ppdFolder()).entryList({"*.pending"}, QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(printerVars->text(Keys::PPDLoc).contains("DockPrinter.PPD"));
    QVERIFY(!printerVars->text(Keys::PPDLoc).contains("pending"));
}

void MaintenanceTabTest::exportImportToSecondQueue()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    const QString file = m_files.filePath("Dock Printer.PPrf");
    QString suggested;
    MaintenanceUi::setSaveDialog([&](const MaintenanceUi::FileDialogRequest &r) {
        suggested = r.suggestedName;
        return file;
    });
    QString revealed;
    platform::setRevealHandler([&revealed](const QString &path) {
        revealed = path;
        return true;
    });
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintExportBtn(), Qt::LeftButton);
    platform::setRevealHandler(nullptr);
    QCOMPARE(suggested, QStringLiteral("Dock Printer.PPrf"));
    QVERIFY(DialogHook::shownTexts().contains("Export Successful"));
    QCOMPARE(revealed, file);
    const QByteArray bytes = readFileBytes(file);
    // The sizes as the queue's PPD holds them (in hundredths of a millimetre).
    QVERIFY2(bytes.contains("\"\r\r\r4 x 6!-!4!-!5.99") && bytes.endsWith("!-!0\rRoll 2!-!2!-!1!-!1\r"),
             bytes.right(80).toPercentEncoding().constData());
    QVERIFY(!bytes.contains('\n'));

    // A file that cannot be written is reported, never "Export Successful".
    const int shown = DialogHook::shownTexts().size();
    MaintenanceUi::setSaveDialog([&](const MaintenanceUi::FileDialogRequest &) {
        return m_files.filePath("no-such-folder/x.PPrf");
    });
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintExportBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().size(), shown + 1);
    QVERIFY(DialogHook::shownTexts().last().startsWith("The printer settings could not be saved"));

    const auto wantSettings = settingsOf("Dock Printer");
    const QStringList wantSizes = sizeLines();

    // The import: the file chosen, then the import window, linked as at
    // start-up, walked by clicks to a printer on loopback and Install, which
    // installs through the main window's install step.
    const std::unique_ptr<LoopbackPrinter> second = jetDirectPrinter();
    QVERIFY(second);
    linkWindows();
    MaintenanceUi::setOpenDialog([&](const MaintenanceUi::FileDialogRequest &r) {
        [&] {
            QCOMPARE(r.suggestedName, QStringLiteral("Printer.PPrf"));
            QCOMPARE(r.prompt, QStringLiteral("Select your printer settings file"));
            QVERIFY(r.filter.contains("*.pprf"));
        }();
        return file;
    });
    QString importedModel;
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = qobject_cast<printerSelWindow *>(d);
        QVERIFY(w);
        importedModel = printerVars->text(Keys::Model);
        w->connectionPop->setListIndex(1);
        QTest::mouseClick(w->nextBtn, Qt::LeftButton);
        setpopupitem(*w->PopupMenu1, "HP Jet Direct - RAW");
        QTest::keyClicks(w->TextField2, second->host());
        QTest::mouseClick(w->nextBtn1, Qt::LeftButton);
        QCOMPARE(w->MainTabs->value(), 2);
        w->TextField3->clear();
        QTest::keyClicks(w->TextField3, "Second Printer");
        QTest::mouseClick(w->nextBtn2, Qt::LeftButton);
        QCOMPARE(w->MainTabs->value(), 3);
        QTest::mouseClick(w->addPrinterBtn, Qt::LeftButton);
    });
    DialogHook::pushAnswer(QMessageBox::Ok); // the calibration notice
    DialogHook::pushScript([](QDialog *d) { // the test label's size: the first
        auto *w = qobject_cast<sizeWin *>(d);
        QVERIFY(w);
        w->doneBtn->click();
    });
    SetPrintSetDefaults();
    QTest::mouseClick(m_window->maintImportBtn(), Qt::LeftButton);
    QCOMPARE(importedModel, QStringLiteral("VX420d - ZPL"));
    QCOMPARE(m_window->printerModelPop()->Text(), importedModel);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QVERIFY(!printerSelWindow::current());
    QVERIFY2(m_cupsd->lpstat({"-v", "SecondPrinter"}).out.contains("socket://" + second->host() + ":9100"),
             qPrintable(DialogHook::shownTexts().join(" | ") + m_cupsd->errorLog()));
    QVERIFY(m_cupsd->lpoptions({"-p", "SecondPrinter"}).out.contains("print-scaling=fit"));
    // The probe connected and sent nothing; then the calibration of the
    // imported language (ZPL) and the test label.
    QVERIFY2(second->waitForJobs(3), qPrintable(m_cupsd->errorLog()));
    QCOMPARE(second->jobs().at(0), QByteArray());
    QCOMPARE(second->jobs().at(1), QByteArray("~JC\r\n"));
    const QString problem = labelbytes::labelJobProblem(second->jobs().at(2), QStringLiteral("ZPL"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kInstallingPage));
    QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kCompletionPage));

    auto got = settingsOf("Second Printer");
    QCOMPARE(sizeLines(), wantSizes);
    auto want = wantSettings;
    // The queue's own name, PPD and printer address; DPIOpts, which the first
    // queue's PPD carries empty, is filled from "DPI" when the writer makes
    // the second.
    for (const char *own : {"Name", "PPDLoc", "DPIOpts", "Address", "QueueName"}) {
        got.remove(own);
        want.remove(own);
    }
    QStringList differ;
    for (const QString &key : want.keys() + got.keys())
        if (got.value(key) != want.value(key) && !differ.contains(key))
            differ << key + "=" + want.value(key) + "/" + got.value(key);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(" ")));

    // A bad file: a clear message, nothing applied, no import window.
    const int windowsShown = DialogHook::shownTexts().count("printerSelWindow");
    QCOMPARE(windowsShown, 1);
    const QString bad = m_files.filePath("bad.pprf");
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(bytes).replace("Backend=", "Backend=ipp://198.51.100.7/x;Old="));
    out.close();
    MaintenanceUi::setOpenDialog([&](const MaintenanceUi::FileDialogRequest &) { return bad; });
    settingsOf("Dock Printer");
    const QString nameBefore = printerVars->text(Keys::Name);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintImportBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().count("printerSelWindow"), windowsShown);
    QCOMPARE(printerVars->text(Keys::Name), nameBefore);
    // Another extension: ignored without a message.
    const QString text = m_files.filePath("settings.txt");
    QVERIFY(QFile::copy(file, text));
    MaintenanceUi::setOpenDialog([&](const MaintenanceUi::FileDialogRequest &) { return text; });
    QTest::mouseClick(m_window->maintImportBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().count("printerSelWindow"), windowsShown);
    MaintenanceUi::setOpenDialog(nullptr);
    MaintenanceUi::setSaveDialog(nullptr);
    m_cupsd->lpadmin({"-x", "SecondPrinter"});
    QFile::remove(ppdPathOf("Second Printer"));
}

void MaintenanceTabTest::networkAndMediaTypeWindows()
{
    installQueue(QStringLiteral("Dock Printer"));
    showMaintenance();
    choose(QStringLiteral("Dock Printer"));
    QVERIFY(m_window->maintNetBtn()->isEnabled());
    QTest::mouseClick(m_window->maintNetBtn(), Qt::LeftButton);
    auto *net = qobject_cast<NetSettings *>(m_window->OverlayedControl.data());
    QVERIFY(net);
    QVERIFY(net->isVisible());
    QTest::mouseClick(net->CancelBtn, Qt::LeftButton);
    QTRY_VERIFY(!m_window->OverlayedControl);

    App::therver = 19;
    m_window->port()->setListIndex(m_window->port()->ListIndex());
    QVERIFY(m_window->butMedType()->isEnabled());
    QVERIFY(m_window->maintNetBtn()->isEnabled()); // left as edition 1 set it
    QString queue;
    DialogHook::pushScript([&queue](QDialog *d) {
        auto *w = qobject_cast<setlabeltype *>(d);
        QVERIFY(w);
        queue = w->InternalName;
        QCOMPARE(w->labeltypepop->ListIndex(), 0);
        w->reject();
    });
    QTest::mouseClick(m_window->butMedType(), Qt::LeftButton);
    QCOMPARE(queue, QStringLiteral("DockPrinter"));
    App::therver = 1;
}

void MaintenanceTabTest::deleteThisPrinter()
{
    installQueue(QStringLiteral("Dock Printer"));
    installQueue(QStringLiteral("Front Desk"));
    QueueDialogs::install();
    UtilityMod::MainWindow = m_window;
    showMaintenance();
    m_window->refrBtn_Action();
    PopupMenu *port = m_window->port();
    QCOMPARE(port->ListCount(), 2);
    auto answer = [](bool yes) {
        DialogHook::pushScript([yes](QDialog *d) {
            auto *ask = qobject_cast<answerwin *>(d);
            QVERIFY(ask);
            (yes ? ask->PushButton1 : ask->PushButton2)->click();
        });
    };

    // Escape declines: the queue stays, and the chooser is still refilled at
    // its first row. The question names the printer, in a framed dialog over
    // the main window.
    choose(QStringLiteral("Front Desk"));
    QString asked;
    DialogHook::pushScript([&asked, this](QDialog *d) {
        auto *ask = qobject_cast<answerwin *>(d);
        QVERIFY(ask);
        asked = ask->StaticText1->text();
        QVERIFY(!(ask->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(ask->parentWidget(), static_cast<QWidget *>(m_window));
        QTest::keyClick(ask, Qt::Key_Escape);
        QVERIFY(!ask->isVisible());
    });
    QTest::mouseClick(m_window->maintDelBtn(), Qt::LeftButton);
    QVERIFY2(asked.contains(QLatin1String("\"Front Desk\"")), qPrintable(asked));
    QCOMPARE(m_cupsd->lpstat({"-p", "FrontDesk"}).exitCode, 0);
    QCOMPARE(port->ListCount(), 2);
    QCOMPARE(port->ListIndex(), 0);

    // "Yes": gone from CUPS and from the chooser; the other queue is chosen.
    choose(QStringLiteral("Front Desk"));
    answer(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintDelBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("Printer deleted"));
    QVERIFY(m_cupsd->lpstat({"-p", "FrontDesk"}).exitCode != 0);
    QVERIFY(!QFile::exists(ppdPathOf("Front Desk")));
    QCOMPARE(port->ListCount(), 1);
    QCOMPARE(port->ListIndex(), 0);
    QCOMPARE(port->Text(), QStringLiteral("Dock Printer"));
    QCOMPARE(m_window->gport, QStringLiteral("DockPrinter"));
    QVERIFY(m_window->maintDelBtn()->isEnabled());

    // The last one: the placeholder row, and nothing left to act on.
    answer(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->maintDelBtn(), Qt::LeftButton);
    QVERIFY(m_cupsd->lpstat({"-p", "DockPrinter"}).exitCode != 0);
    QCOMPARE(port->ListCount(), 1);
    QCOMPARE(port->List(0), QStringLiteral("No Printers Found Using Varnholt Labrisk"));
    QCOMPARE(port->ListIndex(), 0);
    QVERIFY(!m_window->maintTestBtn()->isEnabled());
    QVERIFY(!m_window->maintDelBtn()->isEnabled());
    QVERIFY(!m_window->portloader()->isVisible());
    UtilityMod::setQueueUi(nullptr);
    UtilityMod::MainWindow = nullptr;
}

// A queue whose PPD can no longer be read back is reported once for each
// refill that chooses it, by Refresh List as by Delete This Printer.
void MaintenanceTabTest::unreadableQueueIsReportedOnce()
{
    installQueue(QStringLiteral("Dock Printer"));
    installQueue(QStringLiteral("Front Desk"));
    QueueDialogs::install();
    UtilityMod::MainWindow = m_window;
    showMaintenance();
    // Dock Printer's PPD has lost its label sizes (a damaged file).
    QByteArray damaged;
    for (const QByteArray &line : ppdBytes("Dock Printer").split('\n'))
        if (!line.contains("PageSet=") && !line.startsWith("*DefaultPageSize") && !line.startsWith("*PageSize"))
            damaged += line + '\n';
    QFile ppd(ppdPathOf("Dock Printer"));
    QVERIFY(ppd.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ppd.write(damaged);
    ppd.close();
    const QString refused = QStringLiteral("The printer description of \"Dock Printer\" holds no label size that can be used.");

    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->refrBtn(), Qt::LeftButton);
    QCOMPARE(m_window->port()->Text(), QStringLiteral("Dock Printer"));
    QCOMPARE(DialogHook::shownTexts(), QStringList{refused});

    DialogHook::reset();
    choose(QStringLiteral("Front Desk"));
    DialogHook::pushScript([](QDialog *d) {
        auto *ask = qobject_cast<answerwin *>(d);
        QVERIFY(ask);
        ask->PushButton1->click();
    });
    DialogHook::pushAnswer(QMessageBox::Ok); // "Printer deleted"
    DialogHook::pushAnswer(QMessageBox::Ok); // Dock Printer, chosen by the refill
    QTest::mouseClick(m_window->maintDelBtn(), Qt::LeftButton);
    QCOMPARE(m_window->port()->Text(), QStringLiteral("Dock Printer"));
    QCOMPARE(DialogHook::shownTexts().count(refused), 1);
    m_cupsd->lpadmin({"-x", "DockPrinter"});
    QFile::remove(ppdPathOf("Dock Printer"));
    UtilityMod::setQueueUi(nullptr);
    UtilityMod::MainWindow = nullptr;
}

DIALOG_CASE_MAIN(MaintenanceTabTest)
#include "MaintenanceTabTest.moc"
