#include "choosenetworkprinter.h"

#include "AvailablePrinter.h"
#include "DiscoveryUi.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "TextFields.h"
#include "Window1.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<choosenetworkprinter> s_instance;
}

choosenetworkprinter *choosenetworkprinter::instance()
{
    if (!s_instance)
        s_instance = new choosenetworkprinter;
    return s_instance;
}

bool choosenetworkprinter::hasInstance()
{
    return !s_instance.isNull();
}

choosenetworkprinter::choosenetworkprinter()
    : QDialog(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("choosenetworkprinter"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Choose Network Printer"));
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    Label1 = new QLabel(this);
    place(Label1, "Label1", {20, 20, 553, 63});
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("Choose your network printer from the list below and click OK to enter its address\n"
                                   "Or choose Cancel to close without choosing a network printer"));

    listprinters = new Listbox(1, this);
    place(listprinters, "listprinters", {20, 120, 560, 228});
    listprinters->setSelectionMode(QAbstractItemView::SingleSelection);
    listprinters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listprinters->verticalHeader()->setDefaultSectionSize(30);

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    place(PushButton2, "PushButton2", {332, 360, 118, 20});
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    place(PushButton1, "PushButton1", {462, 360, 118, 20});
    // Return takes the chosen printer, as OK and a double click do.
    for (QPushButton *button : {PushButton1, PushButton2})
        button->setAutoDefault(false);
    PushButton1->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, &choosenetworkprinter::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &choosenetworkprinter::PushButton2_Action);
    connect(listprinters, &QTableWidget::cellDoubleClicked, this, &choosenetworkprinter::listprinters_DoubleClick);
}

void choosenetworkprinter::listprinters_DoubleClick()
{
    PushButton1_Action();
}

void choosenetworkprinter::PushButton1_Action()
{
    const int row = listprinters->ListIndex();
    if (row < 0) {
        close();
        return;
    }
    const QString text = listprinters->Cell(row, 0);
    // The kind is the line's last field, whatever the name in between holds.
    const QString kind = text.section(QLatin1Char('|'), -1).trimmed();
    // The first field ends with the blank before " | "; the address check
    // would take that blank as part of the host, so it is not written.
    const QString address = DiscoveryText::field(text, QStringLiteral("|"), 1).trimmed();

    const DriverMod::ChooserTarget target = DriverMod::chooserTarget(wind);
    if (target.address)
        target.address->setText(address);
    if (target.protocol) {
        QString row = kind == QLatin1String("JET DIRECT") ? QStringLiteral("HP Jet Direct - RAW")
                                                          : QStringLiteral("TCP-IP LPR/LPD");
        // A protocol list without an LPD row (the import window's Vivoz
        // edition) takes the print server's row for an LPD host: it sets the
        // same connection, where the walk would end on the last row (RAW).
        const auto holds = [&target](const char *text) {
            return target.protocol->findText(QLatin1String(text), Qt::MatchFixedString) >= 0;
        };
        if (!holds("TCP-IP LPR/LPD") && row == QLatin1String("TCP-IP LPR/LPD") && holds("Vivoz Print Server"))
            row = QStringLiteral("Vivoz Print Server");
        UtilityMod::setpopupitem(*target.protocol, row);
    }
    close();
}

void choosenetworkprinter::PushButton2_Action()
{
    close();
}

#include "moc_choosenetworkprinter.cpp"
