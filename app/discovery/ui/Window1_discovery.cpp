// The main window's discovery handlers: the network address check of the
// wizard's network page, the Relayon socket's events and the Relayon list.
#include "Window1.h"

#include "AddressCheck.h"
#include "App.h"
#include "AvailablePrinter.h"
#include "DialogHook.h"
#include "Pictures.h"
#include "Relayon.h"
#include "SmallWindows.h"

#include <QTimer>
#include <QUdpSocket>
#include <QCoreApplication>

QString Window1::checkprinterip()
{
    // RAW knocks on the port field's port: one that is no port is said
    // beside that field, and no attempt is made.
    if (!rawPortTaken()) {
        valIPCanv()->setBackdrop(QPixmap());
        valIPCanv()->setToolTip(QString());
        return portHintLbl()->toolTip();
    }
    auto *wait = new waitWin;
    wait->mainLbl->setText(QStringLiteral("Checking connection to printer\n\nPlease Wait"));
    nextBtn4()->setEnabled(false);
    // Drawn before the attempt holds the event loop for up to five seconds.
    wait->showDrawn();

    QString result = QLatin1String(AddressCheck::kCannotCheck);
    const QString address = EditField5()->text();
    const std::optional<QString> port = AddressCheck::portForProtocol(PopupMenu5()->Text(), address, EditField6()->text());
    if (port) {
        const QString outcome = AddressCheck::checkconnection(AddressCheck::splitAddress(address).host, *port);
        const AddressCheck::Mark mark = AddressCheck::markForOutcome(outcome);
        const QPixmap *picture = mark.ok ? _x_tick::tick() : _x_exclaim::exclaim();
        valIPCanv()->setBackdrop(picture ? *picture : QPixmap());
        valIPCanv()->setToolTip(mark.helpText);
        result = valIPCanv()->toolTip();
    }

    wait->Close();
    nextBtn4()->setEnabled(true);
    return result;
}

void Window1::loadRelayonPrinterList()
{
    PopupMenu *popup = printerPop();
    popup->DeleteAllRows();
    for (const UtilityMod::AvailablePrinterRef &record : UtilityMod::AvailablePrinters->records())
        popup->AddRow(record->Name + QStringLiteral(" @ ") + record->Location + QStringLiteral(" - Using Varnholt Relayon"),
                      QVariant::fromValue(record));
    if (popup->ListCount() > 0)
        popup->setListIndex(0);
}

namespace {
// A later batch of Relayon datagrams is already waiting for the event loop.
bool g_relayonReadQueued = false;
} // namespace

void Window1::RelPrinterSocket_DataAvailable()
{
    g_relayonReadQueued = false;
    QUdpSocket *socket = RelPrinterSocket()->socket();
    if (UtilityMod::RelayonSearch::instance().readPending(socket) > 0)
        loadRelayonPrinterList();
    // One batch per turn of the event loop: the rest is read on the next
    // turn, whether or not the socket signals again.
    if (socket && socket->hasPendingDatagrams() && !g_relayonReadQueued) {
        g_relayonReadQueued = true;
        QTimer::singleShot(0, this, &Window1::RelPrinterSocket_DataAvailable);
    }
}

void Window1::RelPrinterSocket_Error(int code)
{
    if (code == UDPSocket::kAddressInUse) {
        DialogHook::msgBox(QStringLiteral("You have another copy of the Utility running please quit it and try running this Utility again"));
        App::quit(0);
        return;
    }
    DialogHook::msgBox(QStringLiteral("Error: ") + QString::number(code));
}
