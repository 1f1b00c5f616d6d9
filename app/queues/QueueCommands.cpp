#include "QueueCommands.h"

#include "HelperMod.h"
#include "PPDText.h"
#include "PrinterVars.h"
#include "QueueNames.h"
#include "ShellQuote.h"
#include "System.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

using UtilityMod::Keys;

namespace UtilityMod {

namespace {

const QString kLpadmin = platform::toolPath(platform::Tool::Lpadmin);
const QString kNotShared = QStringLiteral("printer-is-shared=false");
const QString kFitPages = QStringLiteral("print-scaling-default=fit");

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The vusb options' ranges. No program of this suite reads them as
// numbers: the vusb backends hand the URI on to CUPS's usb backend, which
// has no use for them. They are the maker's backend's, which counts both in
// whole units: the catalogue's one printer that sets them takes a delay of
// 20 and chunks of 4096 bytes (printersDB.sql). The
// upper bounds leave ample room above those (500 and 16 times) for a slow
// printer, and keep a typo such as 99999999999999999999, which no integer
// of a C program holds, out of the device URI.
constexpr double kLongestTransferDelay = 10000;
constexpr double kLargestChunkSize = 65536;

QString wholeNumberProblem(const QString &what, const QString &text, double highest)
{
    if (text.isEmpty())
        return QString();
    return HelperMod::readTypedNumber(what, text, {0, highest, QString(), true}).message;
}

// The number at the start of a text, 0 when it starts with none.
double leadingValue(const QString &text)
{
    static const QRegularExpression lead(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)"));
    const QRegularExpressionMatch m = lead.match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

// A TCP port typed by the user: digits only, 1 to 65535.
bool isPort(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

// A typed printer address: host name or IPv4 address, or an IPv6 address in
// brackets, optionally followed by ":" and a port. Anything else could change
// which URI part the text lands in (a "/", "@", "?" or "#" would), so it is
// refused rather than passed on.
struct HostPort {
    QString host;
    QString port;
    QString error;
};

HostPort parseAddress(const QString &typed)
{
    HostPort out;
    static const QRegularExpression form(QStringLiteral(
        "^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9._-]*[A-Za-z0-9_])?)(:([0-9]+))?$"));
    const QRegularExpressionMatch m = form.match(typed);
    if (typed.isEmpty()) {
        out.error = QStringLiteral("Please enter the printer's address.");
        return out;
    }
    if (!m.hasMatch()) {
        out.error = QStringLiteral("The printer address \"%1\" is not a host name or IP address "
                                   "(optionally followed by \":\" and a port).").arg(typed);
        return out;
    }
    out.host = m.captured(1);
    out.port = m.captured(4);
    if (!out.port.isEmpty() && !isPort(out.port))
        out.error = QStringLiteral("The port \"%1\" in the printer address is not a number from 1 to 65535.")
                        .arg(out.port);
    return out;
}

QString hostPortText(const HostPort &hp)
{
    return hp.port.isEmpty() ? hp.host : hp.host + ':' + hp.port;
}

// Kinds 2, 3, 4 and 7: normalises "QueueName", builds the URI and the call.
void planNetwork(PrinterVars &record, int kind, InstallPlan &plan)
{
    const QString name = record.text(Keys::Name).trimmed();
    const QString address = record.text(Keys::Address).trimmed();
    const bool salesForce = readsAsOne(record, Keys::SalesForce);

    QString queueField;
    if (kind != KindSmb) {
        queueField = record.text(Keys::QueueName);
        if (kind == KindLpd) {
            if (queueField.trimmed().isEmpty())
                queueField = QStringLiteral("Printer_0");
            queueField.replace(QLatin1Char(' '), QLatin1Char('_'));
        } else if (kind == KindIpp) {
            if (queueField.trimmed().isEmpty())
                queueField = QStringLiteral("631");
        } else if (kind == KindSocket) {
            if (queueField.trimmed().isEmpty())
                queueField = QStringLiteral("9100");
            if (leadingValue(queueField.trimmed()) == 0)
                queueField.clear();
        }
        record.setValue(Keys::QueueName, queueField);
    }

    if (salesForce && kind != KindSmb)
        plan.queueName = salesForceQueueName();

    // The address is refused before it is quoted in any message.
    if (carriesCredentials(address)) {
        plan.error = credentialsProblem(kind == KindSmb);
        return;
    }
    QString hostText = address;
    QString smbRest;
    if (kind == KindSmb) {
        const int slash = address.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            hostText = address.left(slash);
            smbRest = address.mid(slash + 1);
        }
    }
    const HostPort hp = parseAddress(hostText);
    if (!hp.error.isEmpty()) {
        plan.error = hp.error;
        return;
    }

    const QString field = queueField.trimmed();
    switch (kind) {
    case KindLpd:
        plan.deviceUri = QStringLiteral("lpd://") + hostPortText(hp) + '/' + encodeUriPath(queueField, false);
        break;
    case KindIpp:
        // A number alone is the port ("631", the default, among them); any
        // other text is the printer's path on the host.
        if (hp.port.isEmpty() && !field.isEmpty() && field.front().isDigit()
            && !field.contains(QLatin1Char('/'))) {
            if (!isPort(field)) {
                plan.error = QStringLiteral("The IPP port \"%1\" is not a number from 1 to 65535.").arg(field);
                return;
            }
            plan.deviceUri = QStringLiteral("ipp://") + hp.host + ':' + field + '/';
        } else {
            QString path = queueField;
            while (path.startsWith(QLatin1Char('/')))
                path.remove(0, 1);
            plan.deviceUri = QStringLiteral("ipp://") + hostPortText(hp) + '/' + encodeUriPath(path, true);
        }
        break;
    case KindSocket: {
        QString port = hp.port;
        if (port.isEmpty() && !field.isEmpty()) {
            if (!isPort(field)) {
                plan.error = QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(field);
                return;
            }
            port = field;
        }
        plan.deviceUri = QStringLiteral("socket://") + hp.host + (port.isEmpty() ? QString() : ':' + port) + '/';
        break;
    }
    case KindSmb:
        plan.deviceUri = QStringLiteral("smb://") + hostPortText(hp)
                         + (smbRest.isEmpty() ? QString() : '/' + encodeUriPath(smbRest, true));
        break;
    default:
        break;
    }

    QStringList args{QStringLiteral("-p"), plan.queueName, QStringLiteral("-D"), name,
                     QStringLiteral("-L"), plan.location};
    if (!(salesForce && kind != KindSmb))
        args << QStringLiteral("-P") << plan.ppdPath;
    args << QStringLiteral("-v") << plan.deviceUri;
    plan.lpadmin = Command{kLpadmin, args};
}

} // namespace

QString Command::shellLine() const
{
    QString line = program;
    for (const QString &arg : arguments)
        line += QLatin1Char(' ') + ShellQuote::word(arg);
    return line;
}

QString encodeUriPath(const QString &text, bool keepSlash)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keepSlash ? QByteArray("/") : QByteArray()));
}

QString transferDelayProblem(const QString &text)
{
    return wholeNumberProblem(QStringLiteral("delay"), text, kLongestTransferDelay);
}

QString chunkSizeProblem(const QString &text)
{
    return wholeNumberProblem(QStringLiteral("chunk size"), text, kLargestChunkSize);
}

QString plainPpdPath(const QString &ppdLoc)
{
    if (ppdLoc.isEmpty() || QFileInfo::exists(ppdLoc) || !ppdLoc.contains(QLatin1Char('\\')))
        return ppdLoc;
    QString plain;
    for (int i = 0; i < ppdLoc.size(); ++i) {
        if (ppdLoc.at(i) == QLatin1Char('\\') && i + 1 < ppdLoc.size())
            ++i;
        plain += ppdLoc.at(i);
    }
    return plain;
}

QString deviceUriFromBackend(const PrinterVars &record, int osVersion)
{
    QString uri = record.text(Keys::Backend);
    const QString vusb = QStringLiteral("vusb:");
    if (uri.contains(vusb, Qt::CaseInsensitive)) {
        uri += QStringLiteral("&Opt=BXVG");
        // Both come from the model catalogue and may be missing from an
        // older or imported record: missing is the same as empty, no option.
        const QString slowdown = record.textOr(Keys::slowdown);
        const QString bufsize = record.textOr(Keys::bufsize);
        if (!slowdown.isEmpty())
            uri += QStringLiteral("&Buf=") + slowdown;
        if (!bufsize.isEmpty())
            uri += QStringLiteral("&Chu=") + bufsize;
        if (record.hasKey(Keys::checkOutOfPaper) && record.boolean(Keys::checkOutOfPaper))
            uri += QStringLiteral("&DSp=1");
    }
    if (record.hasKey(Keys::prinGroup)) {
        const QString group = record.text(Keys::prinGroup);
        if (sameText(group, "BMP") || sameText(group, "vusbu")) {
            const int at = uri.indexOf(vusb, 0, Qt::CaseInsensitive);
            if (at >= 0)
                uri.replace(at, vusb.size(), QStringLiteral("vusbu:"));
        }
    }
    if (osVersion < 1015) {
        const int at = uri.indexOf(vusb, 0, Qt::CaseInsensitive);
        if (at >= 0)
            uri.replace(at, vusb.size(), QStringLiteral("vusbo:"));
    }
    return uri;
}

InstallPlan planInstall(PrinterVars &realRecord, int kind, int osVersion)
{
    InstallPlan plan;
    // Worked on a copy: a refused request leaves the record as it was.
    PrinterVars record = realRecord;

    plan.ppdPath = plainPpdPath(record.text(Keys::PPDLoc));
    const QString name = record.text(Keys::Name);
    if (name.trimmed().isEmpty()) {
        plan.blankName = true;
        plan.error = QStringLiteral("You need to enter a printer name");
        return plan;
    }
    // The location and name, and the typed address and queue, travel in the
    // PPD's settings lines, whose length and characters CUPS bounds (the
    // name's length is the queue-name rule's).
    if (QString problem = recordValueProblem(Keys::Location.toString(), record.textOr(Keys::Location));
        !problem.isEmpty() || !(problem = ppdCharacterProblem(QStringLiteral("printer name"), name)).isEmpty()) {
        plan.error = problem;
        return plan;
    }
    for (const Key key : {Keys::Address, Keys::QueueName}) {
        // An address with a password is refused below without being quoted.
        if (key == Keys::Address && carriesCredentials(record.textOr(key)))
            continue;
        if (const QString problem = recordValueProblem(key.toString(), record.textOr(key)); !problem.isEmpty()) {
            plan.error = problem;
            return plan;
        }
    }
    const QString address = record.text(Keys::Address);
    const bool ups = readsAsOne(record, Keys::UPS);
    const QString location = record.text(Keys::Location);
    const QString backend = record.text(Keys::Backend);
    const bool salesForce = readsAsOne(record, Keys::SalesForce);

    if (kind != KindUsb && kind != KindLpd && kind != KindIpp && kind != KindSocket
        && kind != KindBonjour && kind != KindSmb && kind != KindZsb) {
        plan.error = QStringLiteral("Unknown connection kind %1.").arg(kind);
        return plan;
    }

    // Preparation: a USB request without an address has no printer to name.
    if (!address.isEmpty() || kind != KindUsb) {
        if (ups) {
            record.setValue(Keys::Name, upsQueueName());
            plan.queueName = upsQueueName();
            plan.displayName = upsQueueName();
        } else {
            plan.displayName = name.trimmed();
            plan.queueName = cleanQueueName(name);
        }
        if (location.trimmed().isEmpty())
            record.setValue(Keys::Location, QStringLiteral("Location"));
        // The vusb options are numbers; anything else would change what the
        // backend reads from its URI.
        if (record.text(Keys::Backend).contains(QLatin1String("vusb:"), Qt::CaseInsensitive)) {
            const QString slowdown = record.textOr(Keys::slowdown);
            const QString bufsize = record.textOr(Keys::bufsize);
            for (const QString &problem : {transferDelayProblem(slowdown), chunkSizeProblem(bufsize)}) {
                if (!problem.isEmpty()) {
                    plan.error = problem;
                    return plan;
                }
            }
        }
        plan.deviceUri = deviceUriFromBackend(record, osVersion);
    }

    // Special backends: the local port and a printer shared over Relayon.
    const bool localPort = sameText(backend, "port");
    if (localPort || sameText(backend, "relPrnt")) {
        plan.deviceUri = localPort ? QStringLiteral("socket://localhost:6631")
                                   : QStringLiteral("socket://localhost:6632");
        plan.displayName = record.text(Keys::Name).trimmed();
        plan.queueName = cleanQueueName(record.text(Keys::Name));
    }
    plan.location = record.text(Keys::Location).trimmed();

    if (localPort) {
        plan.lpadmin = Command{kLpadmin,
                               {QStringLiteral("-p"), plan.queueName, QStringLiteral("-D"),
                                record.text(Keys::Name).trimmed(), QStringLiteral("-L"),
                                plan.location, QStringLiteral("-P"), plan.ppdPath, QStringLiteral("-v"),
                                plan.deviceUri}};
    } else if (kind == KindUsb || kind == KindZsb) {
        if (kind == KindUsb && salesForce)
            plan.lpadmin = Command{kLpadmin,
                                   {QStringLiteral("-p"), plan.queueName, QStringLiteral("-v"), plan.deviceUri,
                                    QStringLiteral("-L"), plan.location, QStringLiteral("-D"), plan.queueName,
                                    QStringLiteral("-o"), kNotShared}};
        else
            plan.lpadmin = Command{kLpadmin,
                                   {QStringLiteral("-p"), plan.queueName, QStringLiteral("-v"), plan.deviceUri,
                                    QStringLiteral("-L"), plan.location, QStringLiteral("-P"), plan.ppdPath,
                                    QStringLiteral("-D"), plan.displayName, QStringLiteral("-o"), kNotShared}};
    } else if (kind == KindBonjour) {
        if (salesForce) {
            plan.queueName = salesForceQueueName();
            plan.lpadmin = Command{kLpadmin,
                                   {QStringLiteral("-p"), plan.queueName, QStringLiteral("-v"), plan.deviceUri,
                                    QStringLiteral("-L"), plan.location, QStringLiteral("-D"), plan.queueName}};
        } else {
            plan.lpadmin = Command{kLpadmin,
                                   {QStringLiteral("-p"), plan.queueName, QStringLiteral("-v"), plan.deviceUri,
                                    QStringLiteral("-L"), plan.location, QStringLiteral("-P"), plan.ppdPath,
                                    QStringLiteral("-D"), plan.displayName}};
        }
    } else {
        planNetwork(record, kind, plan);
        if (!plan.error.isEmpty())
            return plan;
    }

    // A queue with our PPD gets PDF jobs through cups-filters' pdftopdf,
    // whose default scaling ("auto") fills a label without margins (our
    // sizes have none) with a larger page and cuts off what sticks out: a
    // Letter page printed to a 4 x 6 in label loses about 42 points of the
    // page at each side. The queue's default "fit" shrinks the page whole
    // onto the label, as a print dialog given the label's size lays it out;
    // a job may still ask for another scaling. (A PPD cannot set this:
    // pdftopdf reads print-scaling from the job's options only.) The forms
    // without a PPD make raw queues, which run no filter.
    if (plan.lpadmin.arguments.contains(QStringLiteral("-P")))
        plan.lpadmin.arguments << QStringLiteral("-o") << kFitPages;

    // A USB request without an address skipped the preparation, so it has
    // no queue name either: what is missing is the address, not a name.
    if (kind == KindUsb && address.isEmpty() && plan.queueName.isEmpty()) {
        plan.error = QStringLiteral("The printer \"%1\" has no address: the USB printer it prints to has not been "
                                    "chosen. Please choose the printer again.")
                         .arg(name.trimmed());
        plan.lpadmin = Command();
        return plan;
    }

    // Checks that keep a bad value from reaching a root command.
    const QString problem = queueNameProblem(plan.queueName);
    if (!problem.isEmpty()) {
        plan.error = QStringLiteral("The printer name \"%1\" cannot be used for a printer queue: the queue name "
                                    "\"%2\" made from it is refused by CUPS because %3. Please choose another name.")
                         .arg(name.trimmed(), plan.queueName, problem);
        plan.lpadmin = Command();
        return plan;
    }
    for (const QString &arg : plan.lpadmin.arguments) {
        if (ShellQuote::hasControlCharacters(arg)) {
            plan.error = ShellQuote::controlCharacterMessage(QStringLiteral("printer's name, location or address"));
            plan.lpadmin = Command();
        return plan;
        }
    }
    if (plan.deviceUri.isEmpty() || plan.deviceUri.contains(QRegularExpression(QStringLiteral("\\s")))) {
        plan.error = plan.deviceUri.isEmpty()
                         ? QStringLiteral("No printer has been chosen for the queue \"%1\".").arg(plan.queueName)
                         : QStringLiteral("The printer's device address \"%1\" holds a blank.").arg(plan.deviceUri);
        plan.lpadmin = Command();
        return plan;
    }

    plan.ok = true;
    realRecord = record;
    return plan;
}

} // namespace UtilityMod
