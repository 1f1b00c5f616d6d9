#include "DiscoveryUi.h"

#include "AddressCheck.h"
#include "App.h"
#include "AvailablePrinter.h"
#include "DialogHook.h"
#include "DiscoveryLog.h"
#include "FormControls.h"
#include "Listings.h"
#include "Relayon.h"
#include "SmallWindows.h"
#include "Window1.h"
#include "choosenetworkprinter.h"
#include "collectWindow.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace UtilityMod {

bool GetAvailableBonjourPrinters()
{
    QWidget *parent = Window1::hasInstance() ? Window1::instance() : nullptr;
    auto *sheet = new collectWindow(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->StaticText1->setText(QStringLiteral("Searching For Printers On Bonjour\n\nPlease Wait"));
    ProgressWheelExtension::StartAnimation(sheet->loader);
    sheet->show();
    const bool found = listBonjourThroughCups();
    ProgressWheelExtension::StopAnimation(sheet->loader);
    sheet->close();
    return found;
}

void GetAvailableRelayonPrinters()
{
    Window1 *window = Window1::instance();
    UDPSocket *socket = window->RelPrinterSocket();
    RelayonSearch::instance().start(socket ? socket->socket() : nullptr);
    window->loadRelayonPrinterList();
}

void EndRelayonSearch()
{
    RelayonSearch::instance().close();
}

} // namespace UtilityMod

namespace Window1Discovery {

namespace {
// What the backend listing appends to each device's description.
constexpr char kBonjourRowSuffix[] = " - Using Bonjour";
} // namespace

QString checkconnection(const QString &host, const QString &port)
{
    return AddressCheck::checkconnection(host, port);
}

bool getbackendsbonjour(Window1 &window, PopupMenu *popup)
{
    if (!popup) {
        DialogHook::msgBox(QStringLiteral("An error has occured"));
        return false;
    }
    popup->DeleteAllRows();
    for (const UtilityMod::BackendDevice &device : UtilityMod::listBonjourThroughBackend()) {
        window.ListBox2()->AddRow({device.uri, QString(), QString(), QString()});
        // Each row also carries its device as a record, so a step that takes
        // the chosen row's printer finds its URI without counting ListBox2.
        auto printer = std::make_shared<UtilityMod::AvailablePrinter>();
        printer->BonjourBackend = device.uri;
        printer->ListName = device.rowText.left(device.rowText.size() - int(qstrlen(kBonjourRowSuffix)));
        printer->Name = printer->ListName;
        popup->AddRow(device.rowText, QVariant::fromValue(UtilityMod::AvailablePrinterRef(printer)));
    }
    if (popup->ListCount() == 0)
        return false;
    popup->setListIndex(0);
    return true;
}

} // namespace Window1Discovery

namespace DriverMod {

namespace {
std::function<ChooserTarget()> g_importTarget;
SweepOptions g_sweepOptions;
bool g_sweeping = false;
} // namespace

ChooserTarget chooserTarget(int callerCode)
{
    if (callerCode == 0) {
        Window1 *window = Window1::instance();
        return {window->EditField5(), window->PopupMenu5()};
    }
    return g_importTarget ? g_importTarget() : ChooserTarget{};
}

void setImportWindowTarget(std::function<ChooserTarget()> target)
{
    g_importTarget = std::move(target);
}

void setSweepOptions(const SweepOptions &options)
{
    g_sweepOptions = options;
}

bool sweepRunning()
{
    return g_sweeping;
}

void loadnetworkprinters(PopupMenu *popup, int callerCode)
{
    if (!popup || g_sweeping)
        return;
    const int mode = popup->Text().contains(QLatin1String("Vivoz"), Qt::CaseInsensitive) ? 1 : 0;

    // The sweep waits on sockets for a second or more; on a worker the
    // windows keep painting and answering meanwhile.
    g_sweeping = true;
    QString result;
    static std::atomic_bool cancel;
    cancel = false;
    SweepOptions options = g_sweepOptions;
    options.cancel = &cancel;
    QThread *worker = QThread::create([&result, mode, options] { result = getnetworkprinters(mode, options); });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    // Quitting must not wait for the sweep's page timeouts: the flag stops
    // it within a moment.
    QTimer quitWatch;
    QObject::connect(&quitWatch, &QTimer::timeout, &loop, [] {
        if (App::quiter)
            cancel = true;
    });
    quitWatch.start(50);
    worker->start();
    loop.exec();
    if (App::quiter)
        cancel = true;
    worker->wait();
    delete worker;
    g_sweeping = false;
    if (App::quiter)
        return;

    if (result.trimmed().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("No printers are responding on the network"));
        return;
    }
    choosenetworkprinter *chooser = choosenetworkprinter::instance();
    result.remove(QLatin1Char('\n'));
    for (const QString &line : result.split(QLatin1Char('\r'))) {
        // The result ends with a line end; the empty piece after it is no host.
        if (!line.isEmpty())
            chooser->listprinters->AddRow({line});
    }
    chooser->wind = callerCode;
    DialogHook::exec(chooser);
}

} // namespace DriverMod
