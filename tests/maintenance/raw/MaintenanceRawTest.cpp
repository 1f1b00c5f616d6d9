// The Maintenance tab's direct commands driven through the real main window
// offscreen: calibration and reset bytes per language and model at a
// loopback printer behind a private scheduler; the print queue window on
// real jobs of a disabled queue; the raw command window and the upload; and
// the uninstallation under a temporary root through the real root runner
// (CI is root; elsewhere a stand-in runs it with the test's rights).
#include "../../queues/WriterPpd.h"

#include "ArtifactsDir.h"
#include "CommandWin.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "LoopbackPrinter.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "QueueUi.h"
#include "RefusedPort.h"
#include "SmallWindows.h"
#include "StandInAuthorization.h"
#include "TabView.h"
#include "System.h"
#include "TempRoot.h"
#include "Window1.h"
#include "QueueConfig.h"
#include "QueueDialogs.h"
#include "returneddata.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <unistd.h>

using UtilityMod::Keys;

namespace {
// How long the open queue window may take to show a change by itself: a few
// of its own refreshes (every returneddata::kRefreshMs), each three root
// requests, however busy the machine.
constexpr int kFollowMs = 15 * returneddata::kRefreshMs;

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Answers the Uninstall question with its "Uninstall" button.
void answerUninstall()
{
    DialogHook::pushScript([](QDialog *d) {
        auto *box = static_cast<QMessageBox *>(d);
        QCOMPARE(box->informativeText(), QStringLiteral("Are you sure you wish to uninstall the Varnholt Labrisk?"));
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QStringLiteral("Uninstall"))
                b->click();
        }
    });
}
} // namespace

class MaintenanceRawTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rawCommandBytes_data();
    void rawCommandBytes();
    void noPrinterChosenSendsNothing();
    void testLabelGoesToTheChosenQueue();
    void queueWindowOnRealJobs();
    void queueWindowFollowsTheQueue();
    void queueWindowNamesJobsAndKeepsItsColumns();
    void queueWindowSaysWaiting();
    void commandWindowAndUpload();
    void uploadRefusedWithoutWaiting();
    void stripCommandField_data();
    void stripCommandField();
    void debugSwitch();
    void uninstallCancelledAtThePrompt();
    void uninstallRefusesLinksAndNamesWhatIsLeft();
    void uninstallSaysWhichQueuesStay();
    // Stops the private scheduler: last.
    void schedulerDownIsSaid();

private:
    // Writes the printer's PPD with the product's writer and makes it the
    // chosen printer of the Maintenance chooser.
    void choosePrinter(const QString &shownName, const QString &queue, const WriterSettings &settings);
    QString submit(const QString &queue, const QByteArray &bytes);
    QStringList jobsOf(const QString &queue);
    QString spoolFile() const { return m_runtime.path() + QStringLiteral("/cardovel-spool/reset.txt"); }

    std::unique_ptr<TempRoot> m_root;
    std::unique_ptr<PrivateCupsd> m_cupsd;
    std::unique_ptr<LoopbackPrinter> m_printer;
    QTemporaryDir m_runtime;
    QTemporaryDir m_files;
    Window1 *m_w = nullptr;
};

void MaintenanceRawTest::initTestCase()
{
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    if (::geteuid() != 0)
        installStandInAuthorization(); // root (CI) uses the real runner
    platform::setQuitHandler([](int) {});
    m_root = std::make_unique<TempRoot>();
    QVERIFY(QDir().mkpath(platform::Paths::instance().ppdFolder()));
    // The user's private spool folder lies in the runtime folder.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    m_cupsd = std::make_unique<PrivateCupsd>();
    // The test label's picture reaches the printer as a PDF.
    for (const char *filter : {"imagetopdf", "pdftopdf"})
        QVERIFY(m_cupsd->linkSystemFilter(QString::fromLatin1(filter)));
    QVERIFY2(m_cupsd->start({"socket"}), qPrintable(m_cupsd->lastError()));
    qputenv("CUPS_SERVER", m_cupsd->socketPath().toUtf8());
    m_printer = std::make_unique<LoopbackPrinter>();
    // The bundle's PDF printer, taking the test label's PDF as it comes.
    QFile pdfPpd(QStringLiteral(CARDOVEL_RESOURCES_DIR "/pdf.ppd"));
    QVERIFY(pdfPpd.open(QIODevice::ReadOnly));
    QByteArray ppd = pdfPpd.readAll();
    ppd.replace("*cupsFilter: \"application/pdf 0 -\"", "*cupsFilter: \"application/pdf 0 -\"\n*cupsFilter: \"application/vnd.cups-pdf 0 -\"");
    QFile rawPpd(m_files.filePath(QStringLiteral("raw-desk.ppd")));
    QVERIFY(rawPpd.open(QIODevice::WriteOnly));
    rawPpd.write(ppd);
    rawPpd.close();
    const auto made = m_cupsd->lpadmin({"-p", "RawDesk", "-E", "-v", QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(m_printer->port()),
                                        "-P", rawPpd.fileName()});
    QCOMPARE(made.exitCode, 0);
    m_w = Window1::instance();
    m_w->loader = new loadingWin(m_w);
    m_w->loader->hide();
    m_w->show();
}

void MaintenanceRawTest::cleanupTestCase()
{
    if (m_w)
        delete m_w;
    m_cupsd.reset();
    m_printer.reset();
    leaveSettingsWorld();
    qunsetenv("CUPS_SERVER");
    platform::setQuitHandler(nullptr);
    restoreRealAuthorization();
}

void MaintenanceRawTest::initTest()
{
    DialogHook::reset();
    DialogHook::setScripted(true);
}

void MaintenanceRawTest::cleanupTest()
{
    QCOMPARE(DialogHook::unanswered(), 0);
}

void MaintenanceRawTest::choosePrinter(const QString &shownName, const QString &queue, const WriterSettings &settings)
{
    WriterSettings all{{"Name", nullptr}};
    const QByteArray name = shownName.toUtf8();
    all[0].second = name.constData();
    all.insert(all.end(), settings.begin(), settings.end());
    const UtilityMod::MakePPDResult ppd = writePpdWithTheWriter(all);
    QVERIFY2(ppd.ok, qPrintable(ppd.error));
    // The bundle's pictures and templates, as the application finds them.
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    UtilityMod::resetResourcesCache();
    // What the chooser leaves when the printer is picked.
    m_w->port()->DeleteAllRows();
    m_w->port()->AddRow(shownName, queue);
    static_cast<QComboBox *>(m_w->port())->setCurrentIndex(0);
    m_w->gport = queue;
    m_w->gname = shownName;
    for (QPushButton *b : {static_cast<QPushButton *>(m_w->maintCalibrateBtn()), static_cast<QPushButton *>(m_w->maintResetPrinterBtn()),
                           static_cast<QPushButton *>(m_w->maintQueueBtn()), static_cast<QPushButton *>(m_w->maintIntNameBtn())})
        b->setEnabled(true);
}

QString MaintenanceRawTest::submit(const QString &queue, const QByteArray &bytes)
{
    const QString file = m_files.filePath(QStringLiteral("job-%1.txt").arg(QDateTime::currentMSecsSinceEpoch()));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    const auto r = m_cupsd->run(QStringLiteral("lp"), {"-d", queue, "-o", "raw", file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("request id is \\S+-(\\d+)")).match(r.out);
    return m.captured(1);
}

QStringList MaintenanceRawTest::jobsOf(const QString &queue)
{
    QStringList ids;
    const QStringList lines = m_cupsd->lpstat({"-o", queue}).out.split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines)
        ids << line.section(' ', 0, 0).section('-', -1);
    return ids;
}

void MaintenanceRawTest::rawCommandBytes_data()
{
    QTest::addColumn<bool>("calibrate");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("calibrate E") << true << "E" << "4" << hex("78610D0A");
    QTest::newRow("calibrate Z") << true << "Z" << "77" << hex("7E4A430D0A0D0A");
    QTest::newRow("calibrate Z model 78")
        << true << "Z" << "78" << hex("1043547E7E43442C7E43435E7E43547E0D0A7E4A430D0A0D0A");
    QTest::newRow("calibrate D") << true << "D" << "4" << hex("024B7D510D0A");
    QTest::newRow("calibrate TSPL") << true << "TSPL" << "4" << hex("4155544F4445544543540D0A");
    QTest::newRow("calibrate FIN") << true << "FIN" << "4" << hex("54455354464545440D0A0D0A");
    QTest::newRow("calibrate EZ (none)") << true << "EZ" << "4" << hex("0D0A");
    QTest::newRow("reset E") << false << "E" << "4" << hex("5E64656661756C740D0A");
    QTest::newRow("reset Z model 78") << false << "Z" << "78" << hex("7E4A520D0A");
    QTest::newRow("reset D") << false << "D" << "4" << hex("01230D0A");
    QTest::newRow("reset EZ") << false << "EZ" << "4" << hex("7E5A0D0A");
    QTest::newRow("reset CAB") << false << "CAB" << "4" << hex("720D0A");
    QTest::newRow("reset DPC") << false << "DPC" << "4" << hex("52455345540D0A");
    QTest::newRow("reset TPCL") << false << "TPCL" << "4" << hex("1B57520D0A");
    QTest::newRow("reset TSPL") << false << "TSPL" << "4" << hex("494E495449414C5052494E5445520D0A");
    QTest::newRow("reset IPL") << false << "IPL" << "4" << hex("440D0A");
    QTest::newRow("reset FIN") << false << "FIN" << "4" << hex("5245424F4F540D0A");
    QTest::newRow("reset LP (none)") << false << "LP" << "4" << hex("0D0A");
}

void MaintenanceRawTest::rawCommandBytes()
{
    QFETCH(bool, calibrate);
    QFETCH(QString, language);
    QFETCH(QString, model);
    QFETCH(QByteArray, bytes);
    const QByteArray lang = language.toUtf8();
    const QByteArray code = model.toUtf8();
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"), {{"Language", lang.constData()}, {"cupsModel", code.constData()}});
    // The handler reloads the record from the PPD: what is in memory now
    // must not be what is sent.
    UtilityMod::printerVars->setValue(Keys::Language, QStringLiteral("E"));
    const int before = m_printer->jobs().size();
    QTest::mouseClick(calibrate ? m_w->maintCalibrateBtn() : m_w->maintResetPrinterBtn(), Qt::LeftButton);
    QVERIFY(m_printer->waitForJobs(before + 1, 30000));
    QCOMPARE(m_printer->jobs().at(before), bytes);
    QVERIFY(!QFile::exists(spoolFile()));
    QVERIFY(m_w->loader->isHidden());
    QVERIFY(!m_w->loader->loader->isAnimating());
}

void MaintenanceRawTest::noPrinterChosenSendsNothing()
{
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"), {{"Language", "Z"}});
    static_cast<QComboBox *>(m_w->port())->setCurrentIndex(-1);
    const int before = m_printer->jobs().size();
    DialogHook::pushAnswer(QMessageBox::Ok);
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_w->maintCalibrateBtn_Action();
    m_w->maintResetPrinterBtn_Action();
    QCOMPARE(DialogHook::shownTexts(),
             (QStringList{"Please select a printer from the popup.", "Please select a printer from the popup."}));
    QVERIFY(m_w->loader->isHidden());
    QVERIFY(!QFile::exists(spoolFile()));
    QTest::qWait(1500);
    QCOMPARE(m_printer->jobs().size(), before);
    // The chooser's placeholder names no printer: the reload says so.
    m_w->port()->DeleteAllRows();
    m_w->port()->AddRow(QStringLiteral("No Printers Found Using Varnholt Labrisk"));
    static_cast<QComboBox *>(m_w->port())->setCurrentIndex(0);
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_w->maintCalibrateBtn_Action();
    QCOMPARE(DialogHook::shownTexts().last(), "This printer is not compatible with this installer");
    QCOMPARE(m_printer->jobs().size(), before);
}

void MaintenanceRawTest::testLabelGoesToTheChosenQueue()
{
    // A USB printer without an address: the naming rule gives no queue name,
    // and lpr without one would print on the system's default printer.
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"),
                  {{"Language", "Z"}, {"Address", ""}, {"Backend", "usb://Vivoz/ZD420?serial=1"}, {"Location", " "}});
    QList<int> statuses;
    UtilityMod::MainWindow = m_w;
    UtilityMod::mainWindowInstallStatus = [&statuses](int state) { statuses << state; };
    m_w->maintTestBtn()->setEnabled(true);
    const int before = m_printer->jobs().size();
    QTest::mouseClick(m_w->maintTestBtn(), Qt::LeftButton);
    QVERIFY(m_printer->waitForJobs(before + 1, 60000));
    QVERIFY(m_printer->jobs().at(before).startsWith("%PDF"));
    QCOMPARE(statuses, (QList<int>{2, 3}));
    QVERIFY(m_w->loader->isHidden());
    // No address: the record's location stays as the PPD has it.
    QCOMPARE(UtilityMod::printerVars->text(Keys::Location), QStringLiteral(" "));
    UtilityMod::mainWindowInstallStatus = nullptr;
}

void MaintenanceRawTest::queueWindowOnRealJobs()
{
    // A queue whose name holds "not", on a device that refuses: its jobs wait.
    const auto made = m_cupsd->lpadmin({"-p", "Notebook", "-E", "-v", QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(refusedPort()),
                                        "-P", CARDOVEL_RESOURCES_DIR "/pdf.ppd"});
    QCOMPARE(made.exitCode, 0);
    choosePrinter(QStringLiteral("Note Book"), QStringLiteral("Notebook"), {{"Language", "Z"}});

    // Ready and empty: "Notebook" is not read as "not" ready. The queries
    // need no rights: filling the window asks nothing of root.
    const int rootRequestsBefore = MainMod::rootRequests();
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QPointer<returneddata> win = returneddata::existing();
    QVERIFY(win);
    QCOMPARE(MainMod::rootRequests(), rootRequestsBefore);
    QCOMPARE(win->cport, QStringLiteral("Notebook"));
    QCOMPARE(win->queuename->text(), QStringLiteral("Queue Note Book"));
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is ready to print"));
    QCOMPARE(win->gpaused, 0);
    QCOMPARE(win->queuelist->ListCount(), 0);
    QCOMPARE(win->queuelist->horizontalHeaderItem(0)->text(), QStringLiteral("Rank"));

    // Stopped, with two jobs.
    QCOMPARE(m_cupsd->run("cupsdisable", {"Notebook"}).exitCode, 0);
    const QString first = submit("Notebook", "one");
    const QString second = submit("Notebook", "two");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QCOMPARE(returneddata::existing(), win.data()); // the same window, refilled
    QCOMPARE(win->queuelist->ListCount(), 3);
    QCOMPARE(win->queuelist->Cell(0, 2), first);
    QCOMPARE(win->queuelist->Cell(1, 2), second);
    QCOMPARE(win->queuelist->Cell(2, 2), QString());
    QCOMPARE(win->queuelist->horizontalHeaderItem(3)->text(), QStringLiteral("File(s)"));
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is paused"));
    QCOMPARE(win->gpaused, 1);
    QCOMPARE(win->isOkCanv->grab().toImage().pixelColor(300, 20), QColor(193, 73, 75));

    // The cross of the first row cancels that job only.
    auto clickCross = [&win](int row) {
        const QRect cell = win->queuelist->visualRect(win->queuelist->model()->index(row, 5));
        QTest::mouseClick(win->queuelist->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickCross(0);
    QCOMPARE(win->queuelist->ListCount(), 2);
    QCOMPARE(win->queuelist->Cell(0, 2), second);
    QCOMPARE(jobsOf("Notebook"), QStringList{second});
    // The last (empty) row offers nothing.
    clickCross(1);
    QCOMPARE(win->queuelist->ListCount(), 2);
    // A cancel that fails keeps its row.
    QCOMPARE(m_cupsd->run("cancel", {"Notebook-" + second}).exitCode, 0);
    clickCross(0);
    QCOMPARE(win->queuelist->ListCount(), 2);

    // Resume: the printer's own state afterwards decides the bar. Each
    // command is root's work of its own: its broker ends with it, so an open
    // window holds no way to root.
    const int brokersBefore = MainMod::rootBrokersStarted();
    QTest::mouseClick(win->pauseCanv, Qt::LeftButton);
    QCOMPARE(MainMod::rootBrokersStarted(), brokersBefore + 1);
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is ready to print"));
    QCOMPARE(win->gpaused, 0);
    QCOMPARE(win->isOkCanv->grab().toImage().pixelColor(300, 20), QColor(148, 190, 94));
    QVERIFY(m_cupsd->lpstat({"-p", "Notebook"}).out.contains("idle"));
    // Pause.
    QTest::mouseClick(win->pauseCanv, Qt::LeftButton);
    QCOMPARE(MainMod::rootBrokersStarted(), brokersBefore + 2);
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is paused"));
    QCOMPARE(win->gpaused, 1);
    QVERIFY(m_cupsd->lpstat({"-p", "Notebook"}).out.contains("disabled"));

    // Another queue that lpq knows nothing of: the old rows do not stay
    // under its name.
    const QString third = submit("Notebook", "three");
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QCOMPARE(win->queuelist->ListCount(), 2);
    m_w->gport = QStringLiteral("Ghost");
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QCOMPARE(win->cport, QStringLiteral("Ghost"));
    QCOMPARE(win->queuelist->ListCount(), 0);
    QCOMPARE(win->queuename->text(), QStringLiteral("Untitled"));

    // Escape is "Close", wherever the focus is: the window goes, the jobs stay.
    m_w->gport = QStringLiteral("Notebook");
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QCOMPARE(win->queuelist->Cell(0, 2), third);
    QTest::keyClick(win->queuelist, Qt::Key_Escape);
    QTRY_VERIFY(!win);
    QCOMPARE(jobsOf("Notebook"), QStringList{third});

    // Delete All Jobs cancels every job and closes the window.
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    win = returneddata::existing();
    QVERIFY(win);
    QCOMPARE(win->queuelist->Cell(0, 2), third);
    QTest::mouseClick(win->PushButton2, Qt::LeftButton);
    QTRY_VERIFY(!win);
    QVERIFY(jobsOf("Notebook").isEmpty());
    m_cupsd->lpadmin({"-x", "Notebook"});
}

// The application's own jobs are listed by what they do, not by their
// command file's name; the columns end left of the list's scroll bar, so the
// cross is whole and a click on it scrolls nothing aside.
void MaintenanceRawTest::queueWindowNamesJobsAndKeepsItsColumns()
{
    const auto made = m_cupsd->lpadmin({"-p", "Parked", "-E", "-v", QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(refusedPort()),
                                        "-P", CARDOVEL_RESOURCES_DIR "/pdf.ppd"});
    QCOMPARE(made.exitCode, 0);
    QCOMPARE(m_cupsd->run("cupsdisable", {"Parked"}).exitCode, 0);
    choosePrinter(QStringLiteral("Parked Desk"), QStringLiteral("Parked"), {{"Language", "Z"}});
    QTest::mouseClick(m_w->maintCalibrateBtn(), Qt::LeftButton);
    QTest::mouseClick(m_w->maintResetPrinterBtn(), Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!submit("Parked", "more").isEmpty());
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QPointer<returneddata> win = returneddata::existing();
    QVERIFY(win);
    Listbox *list = win->queuelist;
    QCOMPARE(list->ListCount(), 6);
    QCOMPARE(list->Cell(0, 3), QStringLiteral("Calibrate Media"));
    QCOMPARE(list->Cell(1, 3), QStringLiteral("Reset Printer To Defaults"));

    int right = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        right += list->isColumnHidden(c) ? 0 : list->columnWidth(c);
    QVERIFY2(right <= list->viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(right).arg(list->viewport()->width())));
    const QRect cross = list->visualRect(list->model()->index(0, 5));
    QVERIFY(list->viewport()->rect().contains(cross));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cross.center());
    QCOMPARE(list->ListCount(), 5);
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    QCOMPARE(list->visualRect(list->model()->index(0, 0)).left(), 0); // "Rank" in view
    win->close();
    QTRY_VERIFY(!win);
    m_cupsd->run("cancel", {"-a", "Parked"});
    m_cupsd->lpadmin({"-x", "Parked"});
}

// A queue that is ready while its job waits (its backend said "try again
// later"): the window says the printer waits, and why, not that it is
// ready to print.
void MaintenanceRawTest::queueWindowSaysWaiting()
{
    PrivateCupsd later;
    later.setJobRetryInterval(600); // the job waits for the test's whole run
    const QString backend = m_files.filePath(QStringLiteral("later"));
    QFile script(backend);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // No devices to report; every job: "try again later" (CUPS_BACKEND_RETRY).
    script.write("#!/bin/sh\n[ $# -eq 0 ] && exit 0\ncat > /dev/null\nexit 6\n");
    script.close();
    QVERIFY(later.installBackend(QStringLiteral("later"), backend));
    QVERIFY2(later.start({}), qPrintable(later.lastError()));
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", later.socketPath().toUtf8());
    QCOMPARE(later.lpadmin({"-p", "Later", "-E", "-v", "later:/desk", "-P", CARDOVEL_RESOURCES_DIR "/pdf.ppd"}).exitCode, 0);
    const QString file = m_files.filePath(QStringLiteral("waits.txt"));
    QFile job(file);
    QVERIFY(job.open(QIODevice::WriteOnly));
    job.write("waits");
    job.close();
    QCOMPARE(later.run(QStringLiteral("lp"), {"-d", "Later", "-o", "raw", file}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(later.lpstat({"-l", "-o", "Later"}).out.contains(QLatin1String("resources-are-not-ready")), 30000);
    QVERIFY(later.lpstat({"-p", "Later"}).out.contains(QLatin1String("idle")));

    choosePrinter(QStringLiteral("Later Desk"), QStringLiteral("Later"), {{"Language", "Z"}});
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QPointer<returneddata> win = returneddata::existing();
    QVERIFY(win);
    QCOMPARE(win->queuelist->ListCount(), 2);
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is waiting - 1 job waiting: resources are not ready"));
    // The band and its icon say it too: not the green "ready" band and its tick.
    QCOMPARE(win->band, Maintenance::StatusBand::Waiting);
    win->grab().save(artifactsDir() + QStringLiteral("/print-queue-waiting.png"));
    const QColor band = win->isOkCanv->grab().toImage().pixelColor(300, 20);
    QVERIFY2(band != QColor(148, 190, 94) && band != QColor(193, 73, 75), qPrintable(band.name()));
    win->close();
    QTRY_VERIFY(!win);
    qputenv("CUPS_SERVER", server);
}

void MaintenanceRawTest::commandWindowAndUpload()
{
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"), {{"Language", "Z"}});
    m_w->sendBtn()->setEnabled(true);
    const int before = m_printer->jobs().size();
    DialogHook::pushScript([&](QDialog *d) {
        auto *c = static_cast<CommandWin *>(d);
        QCOMPARE(c->windowTitle(), QStringLiteral("Send Raw Commands"));
        c->lineEndPop->setListIndex(5); // "CR LF NULL"
        QCOMPARE(c->lineEndPop->Text(), QStringLiteral("CR LF NULL"));
        // Nothing typed: nothing to send, not even a bare line end.
        c->commandTxt->clear();
        QVERIFY(!c->sendBtn->isEnabled());
        c->sendBtn_Action();
        QTest::qWait(1500);
        QCOMPARE(m_printer->jobs().size(), before);
        QTest::keyClicks(c->commandTxt, "A");
        QVERIFY(c->sendBtn->isEnabled());
        QTest::keyClick(c->commandTxt, Qt::Key_Return);
        QTest::keyClicks(c->commandTxt, "B");
        c->commandTxt->moveCursor(QTextCursor::Start); // codes still go to the end
        auto entry = [](const char *value, bool ok) {
            DialogHook::pushScript([value, ok](QDialog *e) {
                auto *a = static_cast<AddCharWin *>(e);
                QCOMPARE(a->windowTitle(), QStringLiteral("Ascii Value"));
                a->valueTxt->setText(QString::fromLatin1(value));
                if (ok)
                    QTest::mouseClick(a->doneBtn, Qt::LeftButton);
                else
                    a->reject(); // the close box
            });
        };
        entry("1B", true);
        QTest::mouseClick(c->hexBtn, Qt::LeftButton);
        entry("", true);
        QTest::mouseClick(c->hexBtn, Qt::LeftButton);
        entry("", true);
        QTest::mouseClick(c->decBtn, Qt::LeftButton);
        entry("65", false);
        QTest::mouseClick(c->decBtn, Qt::LeftButton);
        entry("65.9", true);
        QTest::mouseClick(c->decBtn, Qt::LeftButton);
        // The entered ESC shows as its sign, apart from the typed break.
        QCOMPARE(c->commandTxt->toPlainText(), QStringLiteral("A\nB\u241BA"));
        QTest::mouseClick(c->sendBtn, Qt::LeftButton);
        QVERIFY(m_printer->waitForJobs(before + 1, 30000));
        QCOMPARE(m_printer->jobs().at(before), QByteArray("A\r\n\0B\x1b" "A\r\n\0", 10));
        QVERIFY(!QFile::exists(spoolFile()));
        QCOMPARE(c->commandText(), QStringLiteral("A\rB\x1b" "A"));

        // Blanks and breaks alone are refused with a word and not sent; the
        // window keeps them, and a second press refuses them again.
        c->commandTxt->clear();
        QTest::keyClicks(c->commandTxt, "  ");
        QTest::keyClick(c->commandTxt, Qt::Key_Return);
        QTest::keyClicks(c->commandTxt, " ");
        for (int press = 0; press < 2; ++press) {
            DialogHook::pushAnswer(QMessageBox::Ok);
            QTest::mouseClick(c->sendBtn, Qt::LeftButton);
            QCOMPARE(DialogHook::shownTexts().last(),
                     QStringLiteral("The command holds only blanks, so nothing was sent. Please type the command for "
                                    "the printer."));
        }
        QCOMPARE(c->commandTxt->toPlainText(), QStringLiteral("  \n "));
        QTest::qWait(1500);
        QCOMPARE(m_printer->jobs().size(), before + 1);
        c->reject();
    });
    QTest::mouseClick(m_w->sendBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().first(), QStringLiteral("CommandWin"));

    // The upload: a file whose name has a blank goes to the queue unchanged.
    const QString file = m_files.filePath(QStringLiteral("my label.zpl"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("^XA^FDhi^FS^XZ\r\n");
    f.close();
    DialogHook::pushScript([&](QDialog *d) {
        auto *choose = static_cast<QFileDialog *>(d);
        QCOMPARE(choose->windowTitle(), QStringLiteral("Select a file to upload to the printer"));
        choose->selectFile(file);
        static_cast<QDialog *>(choose)->accept();
    });
    m_w->sendFile_MouseUp(0, 0);
    QCOMPARE(m_w->sendFile()->text(), m_files.path() + QStringLiteral("/my\\ label.zpl"));
    QVERIFY(m_w->sendBtn1()->isEnabled());
    QTest::mouseClick(m_w->sendBtn1(), Qt::LeftButton);
    QVERIFY(m_printer->waitForJobs(before + 2, 30000));
    QCOMPARE(m_printer->jobs().at(before + 1), QByteArray("^XA^FDhi^FS^XZ\r\n"));
    QVERIFY(QFile::exists(file)); // the file stays where it is
    // Cancelling the chooser clears the path and the button.
    DialogHook::pushScript([](QDialog *d) { d->reject(); });
    m_w->sendFile_MouseUp(0, 0);
    QVERIFY(m_w->sendFile()->text().isEmpty());
    QVERIFY(!m_w->sendBtn1()->isEnabled());
}

// The advanced strip's own "Send Command:" field sends what it holds, one
// line closed by CR LF; blanks alone are refused where they were typed;
// left empty, "Send" opens the raw command window.
void MaintenanceRawTest::stripCommandField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent"); // the job's bytes, "" for none
    QTest::addColumn<QString>("shown");   // the message or window, "" for none
    QTest::newRow("command") << "~JC" << QByteArray("~JC\r\n") << "";
    QTest::newRow("blanks") << "   " << QByteArray()
                            << "The command holds only blanks, so nothing was sent. Please type the command for the printer.";
    QTest::newRow("blanks and a tab") << " \t " << QByteArray()
                                      << "The command holds only blanks, so nothing was sent. Please type the command "
                                         "for the printer.";
    QTest::newRow("empty") << "" << QByteArray() << "CommandWin";
}

void MaintenanceRawTest::stripCommandField()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"), {{"Language", "Z"}});
    m_w->sendBtn()->setEnabled(true);
    m_w->sendTxt()->setText(typed);
    const int before = m_printer->jobs().size();
    if (shown == QLatin1String("CommandWin"))
        DialogHook::pushScript([](QDialog *d) { d->reject(); });
    else if (!shown.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_w->sendBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(m_w->sendTxt()->text(), typed); // kept, to send again or mend
    if (sent.isEmpty()) {
        QTest::qWait(1500);
        QCOMPARE(m_printer->jobs().size(), before);
    } else {
        QVERIFY(m_printer->waitForJobs(before + 1, 30000));
        QCOMPARE(m_printer->jobs().at(before), sent);
    }
    m_w->sendTxt()->clear();
}

// The upload's lpr runs while the window goes on: the handler returns at
// once with its button waiting, and lpr's refusal (a queue CUPS does not
// know) is shown when it comes, after which the button is back.
void MaintenanceRawTest::uploadRefusedWithoutWaiting()
{
    choosePrinter(QStringLiteral("Ghost Desk"), QStringLiteral("Ghost"), {{"Language", "Z"}});
    const QString file = m_files.filePath(QStringLiteral("ghost.zpl"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("^XA^XZ\r\n");
    f.close();
    DialogHook::pushScript([&](QDialog *d) {
        static_cast<QFileDialog *>(d)->selectFile(file);
        d->accept();
    });
    m_w->sendFile_MouseUp(0, 0);
    QVERIFY(m_w->sendBtn1()->isEnabled());
    const qsizetype shownBefore = DialogHook::shownTexts().size(); // the chooser's title
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_w->sendBtn1(), Qt::LeftButton);
    // Back from the handler: lpr's answer has not been taken yet.
    QVERIFY(!m_w->sendBtn1()->isEnabled());
    QCOMPARE(DialogHook::shownTexts().size(), shownBefore);
    QTRY_VERIFY_WITH_TIMEOUT(DialogHook::shownTexts().size() > shownBefore, 30000);
    const QString shown = DialogHook::shownTexts().mid(shownBefore).join('\n');
    QVERIFY2(shown.startsWith(QStringLiteral("The file could not be sent to the printer \"Ghost\".")), qPrintable(shown));
    QVERIFY(m_w->sendBtn1()->isEnabled());
}

void MaintenanceRawTest::debugSwitch()
{
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    const QString debug = platform::Paths::instance().supportDebugFolder();
    // Without the folder, neither way creates or deletes anything.
    m_w->debugChk()->setChecked(true);
    m_w->debugChk_Action();
    QVERIFY(!QFileInfo::exists(debug));
    QVERIFY(QDir().mkpath(debug));
    QVERIFY(m_root->writeFile(QDir::cleanPath(debug).mid(m_root->path().size()) + "/jobs.log", "log"));
    m_w->debugChk_Action();
    QCOMPARE(QFileInfo(debug + "On").size(), 0);
    QVERIFY(QFileInfo::exists(debug + "jobs.log"));
    // Off empties the folder, a link in it taken as itself.
    QTemporaryDir outside;
    QVERIFY(m_root->writeFile(QDir::cleanPath(debug).mid(m_root->path().size()) + "/x", "x"));
    QVERIFY(QFile::link(outside.path(), debug + "elsewhere"));
    QFile kept(outside.filePath("kept"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    m_w->debugChk()->setChecked(false);
    m_w->debugChk_Action();
    QCOMPARE(QDir(debug).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(QFileInfo::exists(outside.filePath("kept")));
}

// Cancel at the uninstallation's password prompt: one prompt, no "Failed
// to uninstall correctly", the application goes on, and the busy page says,
// within its label, that nothing was removed.
void MaintenanceRawTest::uninstallCancelledAtThePrompt()
{
    const QString backend = platform::Paths::instance().cupsBackendFolder() + "vusb";
    QVERIFY(m_root->writeFile(QDir::cleanPath(backend).mid(m_root->path().size()), "#!/bin/sh\n"));
    StandInAuthorization *prompt = installStandInAuthorization();
    prompt->executeStatus = platform::errAuthorizationCanceled;
    answerUninstall();
    QTest::mouseClick(m_w->uninstBtn(), Qt::LeftButton);
    const int asked = prompt->executes;
    if (::geteuid() == 0)
        restoreRealAuthorization();
    else
        installStandInAuthorization();
    QCOMPARE(asked, 1);
    QVERIFY(!App::quiter);
    QVERIFY(QFile::exists(backend));
    QLabel *said = m_w->checkingInstallLbl();
    QCOMPARE(said->text(), QStringLiteral("Uninstallation Cancelled\n\nThe administrator prompt was cancelled.\nNothing "
                                          "was removed: the drivers stay installed."));
    const QRect needed = said->fontMetrics().boundingRect(said->contentsRect(), int(said->alignment()) | Qt::TextWordWrap,
                                                          said->text());
    QVERIFY2(said->contentsRect().contains(needed), qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                                                                   .arg(needed.width()).arg(needed.height())
                                                                   .arg(said->width()).arg(said->height())));
    QVERIFY(m_w->unCompBtn()->isVisible());
    const QString artifacts = qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS");
    if (!artifacts.isEmpty() && QDir().mkpath(artifacts))
        m_w->grab().save(artifacts + "/uninstall-cancelled.png");
    // Its OK leads back to the Maintenance tab: nothing is to be deleted.
    QTest::mouseClick(m_w->unCompBtn(), Qt::LeftButton);
    QCOMPARE(m_w->mainPanel()->value(), 1);
    QCOMPARE(m_w->TabPanel1()->value(), int(m_w->MainTabs()->Tabs.size() - 1));
    QVERIFY(!m_w->unCompBtn()->isVisible());
    QVERIFY(!App::quiter);
}

void MaintenanceRawTest::uninstallRefusesLinksAndNamesWhatIsLeft()
{
    const platform::Paths &paths = platform::Paths::instance();
    const QString backends = paths.cupsBackendFolder();
    QVERIFY(m_root->writeFile(QDir::cleanPath(backends + "vusb").mid(m_root->path().size()), "#!/bin/sh\n"));
    QVERIFY(m_root->writeFile(QDir::cleanPath(backends + "vusbu").mid(m_root->path().size()), "#!/bin/sh\n"));
    QVERIFY(m_root->writeFile(QDir::cleanPath(backends + "vusbl").mid(m_root->path().size()), "#!/bin/sh\n"));
    QVERIFY(QDir().mkpath(paths.supportFolder() + "Helpers/helper.app"));
    QVERIFY(m_root->writeFile("/Library/Application Support/Varnholt/prefs.plist", "keep"));
    // Someone put links where root removes: the Debug folder itself, and a
    // link inside the printer folder to a folder of theirs.
    QTemporaryDir outside;
    QFile precious(outside.filePath("precious"));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("x");
    precious.close();
    const QString debug = QDir::cleanPath(paths.supportDebugFolder());
    QDir(debug).removeRecursively();
    QVERIFY(QFile::link(outside.path(), debug));
    QVERIFY(QFile::link(outside.path(), paths.printerFolder() + "Backend"));

    // Cancel changes nothing.
    DialogHook::pushScript([](QDialog *d) { d->reject(); });
    QTest::mouseClick(m_w->uninstBtn(), Qt::LeftButton);
    QVERIFY(QFile::exists(backends + "vusb"));

    answerUninstall();
    QTest::mouseClick(m_w->uninstBtn(), Qt::LeftButton);
    QCOMPARE(m_w->mainPanel()->value(), 0);
    for (const char *gone : {"vusb", "vusbu", "vusbl"})
        QVERIFY2(!QFileInfo::exists(backends + gone), gone);
    QVERIFY(!QFileInfo::exists(paths.supportFolder() + "Helpers"));
    QVERIFY(!QFileInfo::exists(QDir::cleanPath(paths.printerFolder())));
    QVERIFY(QFileInfo::exists(paths.supportFolder() + "prefs.plist"));
    // The links: the planted folder's file is untouched, the Debug link is
    // refused and named as left.
    QVERIFY(QFileInfo::exists(outside.filePath("precious")));
    QVERIFY(QFileInfo(debug).isSymLink());
    const QString said = m_w->checkingInstallLbl()->text();
    QVERIFY2(said.contains("Uninstallation Incomplete") && said.contains(debug) && !said.contains("Complete\n"), qPrintable(said));
    QVERIFY(m_w->unCompBtn()->isVisible() && m_w->unCompBtn()->isEnabled());
    // The queues stay.
    QCOMPARE(m_cupsd->lpstat({"-p", "RawDesk"}).exitCode, 0);

    // With a real Debug folder in its place, everything goes.
    QVERIFY(QFile::remove(debug));
    QVERIFY(m_root->writeFile(debug.mid(m_root->path().size()) + "/On", ""));
    answerUninstall();
    m_w->uninstBtn_Action();
    QVERIFY(!QFileInfo::exists(debug));
    QVERIFY2(m_w->checkingInstallLbl()->text().startsWith("Uninstallation Complete"), qPrintable(m_w->checkingInstallLbl()->text()));
}

// The queues the printer folder lists stay after the uninstallation: the
// question names them and says that their jobs fail without the driver,
// that Cardovel no longer lists them and how to remove them; the end says
// the same below its own text, which the page grows to show, and the queue
// is still there.
void MaintenanceRawTest::uninstallSaysWhichQueuesStay()
{
    const QString backend = platform::Paths::instance().cupsBackendFolder() + "vusb";
    QVERIFY(m_root->writeFile(QDir::cleanPath(backend).mid(m_root->path().size()), "#!/bin/sh\n"));
    QVERIFY(QDir().mkpath(platform::Paths::instance().ppdFolder()));
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"), {{"Language", "Z"}});
    UtilityMod::GetInstalledPrinters();
    QVERIFY(UtilityMod::InstalledPrinters.contains(QStringLiteral("Raw Desk")));

    // (How many queues the folder holds depends on the tests before.)
    const QString stays = QStringLiteral("jobs fail until the driver is installed again, and Cardovel no longer "
                                         "lists");
    const QString how = QStringLiteral("it finds its printers in the driver's printer folder, which the "
                                       "uninstallation removes. To remove a queue, use the system's printer "
                                       "settings, or run \"lpadmin -x\" with the queue's name in a terminal");
    QString asked;
    QString byDefault;
    DialogHook::pushScript([&](QDialog *d) {
        auto *box = static_cast<QMessageBox *>(d);
        asked = box->informativeText();
        byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QStringLiteral("Uninstall"))
                b->click();
        }
    });
    QTest::mouseClick(m_w->uninstBtn(), Qt::LeftButton);
    QVERIFY2(asked.startsWith(QStringLiteral("Are you sure you wish to uninstall the Varnholt Labrisk?\n\n")),
             qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("\"Raw Desk\" (queue RawDesk)")) && asked.contains(stays)
                 && asked.contains(how),
             qPrintable(asked));
    QCOMPARE(byDefault, QStringLiteral("Uninstall"));

    QVERIFY(!QFileInfo::exists(backend));
    QLabel *end = m_w->checkingInstallLbl();
    QVERIFY2(end->text().startsWith("Uninstallation Complete\n\nPlease delete the Cardovel from your applications "
                                    "folder\n\nTh"),
             qPrintable(end->text()));
    QVERIFY2(end->text().contains(QStringLiteral("\"Raw Desk\" (queue RawDesk)")) && end->text().contains(stays)
                 && end->text().contains(how),
             qPrintable(end->text()));
    QVERIFY(end->height() >= end->heightForWidth(end->width()));
    for (QWidget *other : end->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != end && other->isVisible())
            QVERIFY2(!other->geometry().intersects(end->geometry()), qPrintable(other->objectName()));
    }
    QVERIFY(m_w->unCompBtn()->isVisible());
    QVERIFY(m_w->unCompBtn()->mapTo(m_w, QPoint(0, m_w->unCompBtn()->height())).y() <= m_w->height());
    QCOMPARE(m_cupsd->lpstat({"-p", "RawDesk"}).exitCode, 0);
    // The tests after this one see no listed printer.
    UtilityMod::InstalledPrinters = UtilityMod::InstalledPrinterTable();
}

// The window reads the queue anew while it is open: a job sent meanwhile
// shows without reopening it, a held job reads as held (lpq ranks it like a
// waiting one), and the selection goes with a cancelled job instead of
// passing to the empty last row.
void MaintenanceRawTest::queueWindowFollowsTheQueue()
{
    const auto made = m_cupsd->lpadmin({"-p", "Waiting", "-E", "-v", QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(refusedPort()),
                                        "-P", CARDOVEL_RESOURCES_DIR "/pdf.ppd"});
    QCOMPARE(made.exitCode, 0);
    choosePrinter(QStringLiteral("Waiting Desk"), QStringLiteral("Waiting"), {{"Language", "Z"}});
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    QPointer<returneddata> win = returneddata::existing();
    QVERIFY(win);
    QCOMPARE(win->queuelist->ListCount(), 0);
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is ready to print"));

    // A held job, sent while the window is open.
    const QString file = m_files.filePath(QStringLiteral("held.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("held");
    f.close();
    const auto sent = m_cupsd->run(QStringLiteral("lp"), {"-d", "Waiting", "-H", "hold", "-o", "raw", file});
    QCOMPARE(sent.exitCode, 0);
    const QString held = QRegularExpression(QStringLiteral("request id is \\S+-(\\d+)")).match(sent.out).captured(1);
    QVERIFY(!held.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(win->queuelist->ListCount(), 2, kFollowMs);
    QCOMPARE(win->queuelist->Cell(0, 2), held);
    QCOMPARE(win->queuelist->Cell(0, 0), QStringLiteral("held"));
    QCOMPARE(win->queuestatus->text(), QStringLiteral("The printer is ready to print - 1 job held"));

    // A job that waits: the queue is stopped first so it stays.
    QCOMPARE(m_cupsd->run("cupsdisable", {"Waiting"}).exitCode, 0);
    const QString waiting = submit("Waiting", "waiting");
    QTRY_COMPARE_WITH_TIMEOUT(win->queuelist->ListCount(), 3, kFollowMs);
    QCOMPARE(win->queuelist->Cell(1, 2), waiting);
    QVERIFY(win->queuelist->Cell(1, 0) != QStringLiteral("held"));
    QTRY_COMPARE_WITH_TIMEOUT(win->queuestatus->text(), QStringLiteral("The printer is paused - 1 job held"),
                              kFollowMs);

    // The cross of the selected held job: no row stays selected.
    win->queuelist->setListIndex(0);
    const QRect cell = win->queuelist->visualRect(win->queuelist->model()->index(0, 5));
    QTest::mouseClick(win->queuelist->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(jobsOf("Waiting"), QStringList{waiting});
    QCOMPARE(win->queuelist->ListCount(), 2);
    QCOMPARE(win->queuelist->ListIndex(), -1);
    // A job that finished elsewhere leaves the list by itself.
    QCOMPARE(m_cupsd->run("cancel", {"Waiting-" + waiting}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(win->queuelist->ListCount(), 0, kFollowMs);
    QTRY_COMPARE_WITH_TIMEOUT(win->queuestatus->text(), QStringLiteral("The printer is paused"),
                              kFollowMs);
    win->close();
    QTRY_VERIFY(!win);
    m_cupsd->lpadmin({"-x", "Waiting"});
}

// With the scheduler stopped, the tools blame the printer ("The printer or
// class does not exist."); what the user reads says that the printing
// system is not running and how to start it.
void MaintenanceRawTest::schedulerDownIsSaid()
{
    // The uninstall before took the PPD folder away.
    QVERIFY(QDir().mkpath(platform::Paths::instance().ppdFolder()));
    choosePrinter(QStringLiteral("Raw Desk"), QStringLiteral("RawDesk"), {{"Language", "Z"}});
    m_cupsd->stop();
    QVERIFY(!QueueConfig::schedulerRunning());

    // The test label: lpr fails. Its message goes through the windows'
    // message box, as the start-up sets it.
    QueueDialogs::install();
    UtilityMod::MainWindow = m_w;
    UtilityMod::mainWindowInstallStatus = [](int) {};
    m_w->maintTestBtn()->setEnabled(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_w->maintTestBtn(), Qt::LeftButton);
    UtilityMod::mainWindowInstallStatus = nullptr;
    QStringList shown = DialogHook::shownTexts();
    QVERIFY2(!shown.isEmpty() && shown.join('\n').contains(QueueConfig::schedulerDownText()), qPrintable(shown.join('|')));
    // The command that starts CUPS on this machine: "systemctl" only where
    // systemd runs (not in a container).
    QVERIFY(shown.join('\n').contains(platform::schedulerStartCommand()));
    QCOMPARE(shown.join('\n').contains(QLatin1String("systemctl")), platform::systemdRuns());

    // The queue status: lpq prints nothing.
    DialogHook::reset();
    DialogHook::setScripted(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_w->maintQueueBtn(), Qt::LeftButton);
    shown = DialogHook::shownTexts();
    QCOMPARE(shown, QStringList{QueueConfig::schedulerDownText()});
    if (returneddata *win = returneddata::existing())
        win->close();
}

DIALOG_CASE_MAIN(MaintenanceRawTest)
#include "MaintenanceRawTest.moc"
