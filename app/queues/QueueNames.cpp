#include "QueueNames.h"

#include "PrinterVars.h"
#include "ShellQuote.h"

using UtilityMod::Keys;

namespace UtilityMod {

namespace {
struct ConnectionRow {
    const char *connection;
    int kind;
};

// The wizard's connection choices and the form of queue each gets; any
// other value (a Relayon shared printer, a ZSB printer) is kind 1.
constexpr ConnectionRow kConnections[] = {
    {"USB", KindUsb},
    {"Bonjour", KindBonjour},
    {"TCP-IP LPR/LPD", KindLpd},
    {"TCP-IP IPP", KindIpp},
    {"TCP-IP RAW (Jet Direct)", KindSocket},
    {"Network Connected Printer", KindLpd},
    {"Vivoz Print Server", KindLpd},
    {"SMB", KindSmb},
};

// Removed from a printer name to make its queue name, in this order.
constexpr char kRemovedFromQueueNames[] = " -&.()'?*[]/\\=+<>:;,|!";
} // namespace

int kindForConnection(const QString &connection, bool maintenance)
{
    for (const ConnectionRow &row : kConnections)
        if (connection.compare(QLatin1String(row.connection), Qt::CaseInsensitive) == 0)
            return row.kind;
    if (maintenance && connection.compare(QLatin1String("Vivoz ZSB Series"), Qt::CaseInsensitive) == 0)
        return KindZsb;
    return KindUsb;
}

QString cleanQueueName(const QString &printerName)
{
    QString name = printerName.trimmed();
    for (const char *c = kRemovedFromQueueNames; *c; ++c)
        name.remove(QLatin1Char(*c));
    return name;
}

QString queueNameProblem(const QString &queueName)
{
    if (queueName.isEmpty())
        return QStringLiteral("it is empty (the name holds none of the letters or digits a queue name needs)");
    if (queueName.toUtf8().size() > 127)
        return QStringLiteral("it is longer than 127 bytes");
    if (ShellQuote::hasControlCharacters(queueName))
        return QStringLiteral("it holds a control character");
    // cupsaccept, cupsenable, cupsreject and cupsdisable take their queue as
    // an operand and know no "--": a leading "-" would read as an option.
    if (queueName.startsWith(QLatin1Char('-')))
        return QStringLiteral("it begins with \"-\"");
    for (const QChar c : queueName) {
        if (c.isSpace())
            return QStringLiteral("it holds a blank");
        switch (c.unicode()) {
        case '/': case '\\': case '?': case '\'': case '"': case '#': case '@':
            return QStringLiteral("it holds the character \"%1\"").arg(c);
        default:
            break;
        }
    }
    return QString();
}

bool readsAsOne(const PrinterVars &record, Key key)
{
    const QVariant v = record.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = PrinterVars::textForm(v).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return record.integer(key) == 1;
}

QString queueNameForRecord(const PrinterVars &record, int kind)
{
    // Decided in the order in which the installer settles the name: the
    // local-port route ignores every flag; the SalesForce forms rename the
    // queue after the special backends have named it.
    const QString name = record.text(Keys::Name);
    const QString backend = record.text(Keys::Backend);
    if (backend.compare(QLatin1String("port"), Qt::CaseInsensitive) == 0)
        return cleanQueueName(name);
    if (readsAsOne(record, Keys::SalesForce) && kind >= KindLpd && kind <= KindBonjour)
        return salesForceQueueName();
    if (backend.compare(QLatin1String("relPrnt"), Qt::CaseInsensitive) == 0)
        return cleanQueueName(name);
    const bool prepared = !record.text(Keys::Address).isEmpty() || kind != KindUsb;
    if (!prepared)
        return QString();
    if (readsAsOne(record, Keys::UPS))
        return upsQueueName();
    return cleanQueueName(name);
}

} // namespace UtilityMod
