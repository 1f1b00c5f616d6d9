/*
 * Checks printer names, finds the installed printer a name would collide with, and removes that
 * printer's queue and PPD files. Names are compared through cleanQueueName(), so two spellings
 * that lead to the same queue count as one printer. removeQueue() first checks the queue name,
 * then runs the removal requests as root in order, and deletes the PPD files only after the last
 * one. The list of requests is shared state that setRemovalTools() can replace.
 */
#include "NameCheck.h"

#include "App.h"
#include "DriverMod.h"
#include "Installer.h"
#include "MainMod.h"
#include "PPDText.h"
#include "PrinterVars.h"
#include "Paths.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "ShellQuote.h"
#include "System.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace NameCheck {

namespace {

// Any one character outside the rule's set (the blank is listed twice, the
// "-" last is literal).
const QRegularExpression &outsideRule()
{
    static const QRegularExpression rule(QStringLiteral("[^a-zA-Z0-9 @ -]"));
    return rule;
}

// Built at the first call and not at program start, then shared: setRemovalTools() assigns through
// the reference and removalRequests() reads it.
QList<platform::RootRequest> &removalTools()
{
    static QList<platform::RootRequest> tools = defaultRemovalTools();
    return tools;
}

} // namespace

bool hasInvalidCharacters(const QString &name)
{
    return outsideRule().match(name).hasMatch();
}

QString withoutInvalidCharacters(const QString &name)
{
    QString cleaned = name;
    return cleaned.remove(outsideRule());
}

QStringList invalidCharacters(const QString &name)
{
    QStringList out;
    for (auto it = outsideRule().globalMatch(name); it.hasNext();) {
        // A character outside the 16-bit range is captured as a surrogate pair, and toUcs4() joins
        // the two into one code point.
        const QString c = it.next().captured();
        const char32_t code = c.toUcs4().value(0);
        // Characters that would not show in a message are written as codes: a tab has code 9 and
        // becomes "U+0009", while an underscore is shown as itself in quotes.
        const QString shown = QChar::isPrint(code) && !QChar::isSpace(code)
            ? QLatin1Char('"') + c + QLatin1Char('"')
            : QStringLiteral("U+") + QString::number(uint(code), 16).rightJustified(4, QLatin1Char('0')).toUpper();
        // Each character is named once, in the order of first appearance: "a_b/c_" gives "_" and
        // "/".
        if (!out.contains(shown))
            out << shown;
    }
    return out;
}

QString invalidCharactersMessage(const QString &name)
{
    const QStringList refused = invalidCharacters(name);
    if (refused.isEmpty())
        return QString();
    return QStringLiteral("The printer name cannot hold %1.").arg(refused.join(QStringLiteral(", ")));
}

QString nameProblem(const QString &name, bool upsQueue)
{
    // The record's own rule holds for every name, so it comes before the exit for UPS queues,
    // which skip just the queue-name check.
    if (const QString problem = UtilityMod::recordValueProblem(UtilityMod::Keys::Name.toString(), name);
        !problem.isEmpty())
        return problem;
    if (upsQueue)
        return QString();
    const QString queue = UtilityMod::cleanQueueName(name);
    const QString problem = UtilityMod::queueNameProblem(queue);
    if (problem.isEmpty())
        return QString();
    // One arg() call with all three texts fills the places in a single pass, so a "%2" typed into
    // the printer name is not replaced in its turn.
    return QStringLiteral("The printer name \"%1\" cannot be used for a printer queue: the queue name \"%2\" made "
                          "from it is refused by CUPS because %3. Please choose another name.")
        .arg(name.trimmed(), queue, problem);
}

std::optional<UtilityMod::InstalledPrinter> installedPrinterFor(const QString &name,
                                                                const UtilityMod::InstalledPrinterTable &table)
{
    // An entry under the name itself wins over one that merely leads to the same queue.
    if (const auto byName = table.value(name))
        return byName;
    const QString queue = UtilityMod::cleanQueueName(name);
    // An empty queue name would match any printer whose external name also cleans to nothing.
    if (queue.isEmpty())
        return std::nullopt;
    // InternalName is compared as it stands, ExternalName only after the same cleaning as the name
    // asked for.
    for (const UtilityMod::InstalledPrinter &printer : table.values()) {
        if (printer.InternalName.compare(queue, Qt::CaseInsensitive) == 0
            || UtilityMod::cleanQueueName(printer.ExternalName).compare(queue, Qt::CaseInsensitive) == 0)
            return printer;
    }
    return std::nullopt;
}

QString overwriteNames(const UtilityMod::InstalledPrinter &printer)
{
    return QStringLiteral("The printer \"%1\" and its CUPS queue \"%2\" will be removed now, before the new "
                          "printer is installed.")
        .arg(printer.ExternalName, printer.InternalName);
}

QList<platform::RootRequest> defaultRemovalTools()
{
    return UtilityMod::queueRemovalTools();
}

void setRemovalTools(const QList<platform::RootRequest> &tools)
{
    // The set is taken only with exactly four requests; any other count, an empty list included,
    // brings the default ones back.
    removalTools() = tools.size() == 4 ? tools : defaultRemovalTools();
}

QList<platform::RootRequest> removalRequests(const QString &queue)
{
    QList<platform::RootRequest> requests;
    for (const platform::RootRequest &tool : removalTools())
        requests << UtilityMod::withQueue(tool, queue);
    return requests;
}

Removal removeQueue(const QString &queue)
{
    Removal result;
    // The name comes from a PPD file's contents; it reaches root commands
    // only when CUPS could hold it and it cannot read as an option.
    const QString problem = UtilityMod::queueNameProblem(queue);
    if (!problem.isEmpty() || queue.startsWith(QLatin1Char('-'))) {
        result.message = QStringLiteral("Error: Could not uninstall old printer\n\nIts queue name \"%1\" is not one "
                                        "this installer can remove (%2).")
                             .arg(queue, problem.isEmpty() ? QStringLiteral("it starts with \"-\"") : problem);
        return result;
    }

    // The four requests are one piece of work: one root broker. A cancelled
    // password prompt ends it; the caller shows the message.
    std::optional<MainMod::RootSession> rootSession(std::in_place, MainMod::OnCancel::EndPiece);
    const QList<platform::RootRequest> requests = removalRequests(queue);
    for (int i = 0; i < requests.size(); ++i) {
        const platform::ToolResult run = MainMod::runAsRoot(requests.at(i));
        // The program is quitting, so the result goes back without a message and the remaining
        // requests are not run.
        if (App::quiter)
            return result;
        // Looked at before the outcome of the run, so a cancelled prompt is reported as such and
        // not as a command that failed.
        if (MainMod::pieceCancelled()) {
            result.failedCommand = i;
            result.message = QStringLiteral("Error: Could not uninstall old printer\n\nThe printer queue \"%1\" was "
                                            "not removed. %2")
                                 .arg(queue, MainMod::cancelledText());
            return result;
        }
        const bool ran = run.ran();
        const bool done = run.succeeded();
        // A request that ran and failed is passed over only if CUPS answers that the queue is not
        // there, as when an earlier request already removed it. Any other answer, or a tool that
        // did not run at all, stops the removal with its index, counted from 0.
        if (!done && (!ran || QueueConfig::cupsKnowsQueue(queue) != QueueConfig::QueueKnown::No)) {
            result.failedCommand = i;
            result.message = QStringLiteral("Error: Could not uninstall old printer\n\n%1 did not succeed for the "
                                            "printer queue \"%2\".")
                                 .arg(requests.at(i).verb, queue);
            return result;
        }
    }
    // Ends the root session before the file work; on the early returns above, the optional's
    // destructor does it.
    rootSession.reset();

    // The queue is gone; its PPD goes with it, or the installed-printer
    // table would list the queue again from the file.
    const QString folder = platform::Paths::instance().ppdFolder();
    QStringList kept;
    // Without a PPD folder there is nothing to delete, and the removal still counts as done.
    if (QFileInfo(folder).isDir()) {
        const QStringList ppds = UtilityMod::ppdFilesOfQueue(queue);
        if (!ppds.isEmpty())
            DriverMod::enableWriting(QFileInfo(folder));
        for (const QString &ppd : ppds) {
            // A file that cannot be deleted does not stop the loop, so the message can name every
            // one left.
            if (QFile::remove(ppd))
                result.removedPpds << ppd;
            else
                kept << ppd;
        }
    }
    // The queue itself is already gone at this point; ok stays unset because the files left behind
    // would bring it back into the table.
    if (!kept.isEmpty()) {
        result.message = QStringLiteral("Error: Could not uninstall old printer\n\nIts settings file could not be "
                                        "removed:\n%1")
                             .arg(kept.join(QLatin1Char('\n')));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace NameCheck
