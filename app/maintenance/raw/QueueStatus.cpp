/*
 * Reads what lpq and lpstat print about one queue into structures a window can show, and builds
 * the tool calls that query or control that queue. parseLpq gives the job table; stateFromLpstat
 * and jobWaits read two separate lpstat outputs, and queueStatusLine and statusBand combine their
 * results into a sentence and a colour class. The parsers keep no state between calls and search
 * for English words, so they depend on untranslated tool output. The builders run nothing
 * themselves and return an empty call or request when the queue name is refused.
 */
#include "QueueStatus.h"

#include "QueueConfig.h"
#include "QueueNames.h"
#include "System.h"

#include <QRegularExpression>

namespace Maintenance {

namespace {

QStringList linesOf(const QString &output)
{
    // CR LF is one line end; alone, each of CR and LF is one too.
    QString text = output;
    // Has to come before the LF step: otherwise each CR LF would become two CRs and put an empty
    // line between real ones, shifting the header away from index 1 in parseLpq.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text.split(QLatin1Char('\r'));
}

// A segment of a line from a 1-based start for a length; a start before the
// line or a length below 1 (a header without one of the words) is empty.
QString segment(const QString &line, int start, int length)
{
    if (start < 1 || length < 1 || start > line.size())
        return QString();
    return line.mid(start - 1, length);
}

QString titleCase(const QString &text)
{
    // Splitting at each single space keeps the empty parts, so joining restores runs of spaces
    // unchanged.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

// The text after the queue's own name: lpq's first line reads "Q is ready",
// "Q is not ready" or "Q is ready and printing".
QString afterQueueName(const QString &line, const QString &queue)
{
    // The space in the match keeps a queue "Lab" from being cut out of "Lab2 is ready".
    if (!queue.isEmpty() && line.startsWith(queue + QLatin1Char(' '), Qt::CaseInsensitive))
        return line.mid(queue.size());
    return line;
}

// Arguments run in the order before, queue, after. The name is checked first, so a refused one
// never reaches an argument list; the same holds for queueQuery.
platform::RootRequest queueRequest(platform::Tool tool, const QStringList &before, const QString &queue,
                                   const QStringList &after = {})
{
    if (!UtilityMod::queueNameProblem(queue).isEmpty())
        return {};
    return platform::toolRequest(tool, before + QStringList{queue} + after);
}

platform::ToolCall queueQuery(platform::Tool tool, const QStringList &before, const QString &queue)
{
    if (!UtilityMod::queueNameProblem(queue).isEmpty())
        return {};
    return QueueConfig::cupsToolCall(platform::toolPath(tool), before + QStringList{queue});
}

} // namespace

QueueListing parseLpq(const QString &output, const QString &queue)
{
    QueueListing listing;
    if (output.isEmpty())
        return listing;
    listing.empty = false;
    const QStringList lines = linesOf(output);
    listing.statusLine = lines.value(0);
    listing.paused = afterQueueName(listing.statusLine, queue).contains(QLatin1String("not"), Qt::CaseInsensitive);
    if (lines.size() < 2) {
        // Five empty headings keep the column count the same as in a full listing.
        listing.headings = QStringList(5, QString());
        return listing;
    }
    const QString header = lines.at(1);
    // With no jobs this line stands where the header would, so there are no column places to
    // measure; the headings are fixed and no rows follow.
    if (header.contains(QLatin1String("no entries"), Qt::CaseInsensitive)) {
        listing.headings = {QStringLiteral("Rank"), QStringLiteral("Owner"), QStringLiteral("Job"), QStringLiteral("File"),
                            QStringLiteral("Total")};
        return listing;
    }
    auto place = [&header](const char *word) {
        return int(header.indexOf(QLatin1String(word), 0, Qt::CaseInsensitive)) + 1;
    };
    // Each column runs from its own bound up to the next. With "Owner" at 9 and "Job" at 17, the
    // owner cell is 8 characters from place 9. A missing word has place 0, which empties its own
    // column and the one before it, whose length falls below 1. The last bound lets the total
    // column reach one character past the header's end.
    const int bounds[6] = {1, place("owner"), place("job"), place("file"), place("total"), int(header.size()) + 2};
    auto cells = [&bounds](const QString &line) {
        QStringList out;
        for (int c = 0; c < 5; ++c)
            out << segment(line, bounds[c], bounds[c + 1] - bounds[c]).trimmed();
        return out;
    };
    for (const QString &heading : cells(header))
        listing.headings << titleCase(heading);
    for (int i = 2; i < lines.size(); ++i)
        listing.rows << cells(lines.at(i));
    return listing;
}

PrinterState stateFromLpstat(const QString &output, const QString &queue)
{
    PrinterState state;
    if (output.isEmpty())
        return state;
    state.known = true;
    // The state words are read from what lpstat says of the queue, not from
    // its name: only the leading "printer <queue> " of each line and the
    // queue's job ids "<queue>-<n>" go (a queue named "Idle", "Disabled" or
    // "led", inside "enabled", keeps the words around it).
    QString words;
    for (const QString &line : linesOf(output)) {
        QString rest = line;
        if (!queue.isEmpty()) {
            const QString lead = QStringLiteral("printer ") + queue + QLatin1Char(' ');
            if (rest.startsWith(lead, Qt::CaseInsensitive))
                rest = rest.mid(lead.size());
            // The lookbehind demands white space or the line's start before the name, so for a
            // queue "Lab" the id "Lab-3" goes but "Big-Lab-3" stays. Escaping keeps characters
            // such as a dot in the name literal.
            const QRegularExpression jobId(QStringLiteral("(?<![^\\s])") + QRegularExpression::escape(queue)
                                               + QStringLiteral("-[0-9]+\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
            rest.remove(jobId);
        }
        // The line end keeps the last word of one line from joining the first of the next into a
        // false match.
        words += rest + QLatin1Char('\n');
    }
    auto has = [&words](const char *word) { return words.contains(QLatin1String(word), Qt::CaseInsensitive); };
    // The order decides when several words occur: output with both "idle" and "offline" reads as
    // not connected, and counts as paused.
    if (has("offline")) {
        state.text = QStringLiteral("The printer is not connected");
        state.paused = true;
    } else if (has("disabled")) {
        state.text = QStringLiteral("The printer is paused");
        state.paused = true;
    } else if (has("idle")) {
        state.text = QStringLiteral("The printer is ready to print");
        state.idle = true;
    } else {
        state.text = QStringLiteral("The printer is printing");
    }
    return state;
}

// Walks the output with one piece of memory, the job that the last unindented line named; indented
// lines below it are credited to that job. A job starts as waiting and moves to held once an alert
// names a hold.
JobWaits jobWaits(const QString &output, const QString &queue)
{
    JobWaits jobs;
    if (queue.isEmpty())
        return jobs;
    const QString prefix = queue + QLatin1Char('-');
    QString job;
    for (const QString &line : linesOf(output)) {
        if (line.isEmpty())
            continue;
        if (!line.at(0).isSpace()) {
            // A job line: "<queue>-<n>  owner  size  date".
            const QString id = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            // A line of another queue clears the current job, so its alerts are ignored. For the
            // queue "Lab", "Lab-12" gives "12", but "Lab-2-7" leaves "2-7", which is no number and
            // belongs to a queue "Lab-2".
            job = id.startsWith(prefix, Qt::CaseInsensitive) && isJobNumber(id.mid(prefix.size())) ? id.mid(prefix.size())
                                                                                                  : QString();
            if (!job.isEmpty() && !jobs.waiting.contains(job))
                jobs.waiting << job;
            continue;
        }
        const QString detail = line.trimmed();
        if (job.isEmpty() || !detail.startsWith(QLatin1String("Alerts:"), Qt::CaseInsensitive))
            continue;
        if (detail.contains(QLatin1String("job-hold-until"), Qt::CaseInsensitive)
            || detail.contains(QLatin1String("job-held"), Qt::CaseInsensitive)) {
            if (!jobs.held.contains(job))
                jobs.held << job;
            jobs.waiting.removeAll(job);
            // Skips the reason gathering below, so the words of a hold are not reported as why
            // other jobs wait.
            continue;
        }
        const QStringList words = detail.mid(int(qstrlen("Alerts:"))).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                                            Qt::SkipEmptyParts);
        // "none" is the tool's word for no alert; kept, it would appear as a reason in the status
        // line.
        for (const QString &word : words)
            if (word != QLatin1String("none") && !jobs.reasons.contains(word))
                jobs.reasons << word;
    }
    return jobs;
}

QString queueStatusLine(const PrinterState &state, const JobWaits &jobs)
{
    QString line = state.text;
    const int waiting = int(jobs.waiting.size());
    // Waiting jobs are mentioned only for an idle printer. Two waiting for
    // "resources-are-not-ready" and one held give "The printer is waiting - 2 jobs waiting:
    // resources are not ready - 1 job held".
    if (state.idle && waiting > 0) {
        line = waiting == 1 ? QStringLiteral("The printer is waiting - 1 job waiting")
                            : QStringLiteral("The printer is waiting - %1 jobs waiting").arg(waiting);
        QStringList said;
        // Taken by value, so the hyphens are replaced in a copy and the stored keywords stay as
        // they were.
        for (QString reason : jobs.reasons) {
            // CUPS's keywords in words: "resources-are-not-ready".
            reason.replace(QLatin1Char('-'), QLatin1Char(' '));
            said << reason;
        }
        if (!said.isEmpty())
            line += QStringLiteral(": ") + said.join(QStringLiteral(", "));
    }
    return withHeldJobs(line, int(jobs.held.size()));
}

StatusBand statusBand(const PrinterState &state, const JobWaits &jobs)
{
    // Tested first, so a paused printer shows as stopped however many jobs wait.
    if (state.paused)
        return StatusBand::Stopped;
    // The same test as the status line's "The printer is waiting".
    return state.idle && !jobs.waiting.isEmpty() ? StatusBand::Waiting : StatusBand::Ready;
}

QString withHeldJobs(const QString &statusLine, int held)
{
    if (held <= 0)
        return statusLine;
    return statusLine + (held == 1 ? QStringLiteral(" - 1 job held") : QStringLiteral(" - %1 jobs held").arg(held));
}

bool isJobNumber(const QString &text)
{
    // \z matches only at the very end, where $ would also accept a line end after the digits, as
    // in "12\n".
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,10}\\z"));
    return digits.match(text).hasMatch();
}

platform::ToolCall lpqQuery(const QString &queue)
{
    return queueQuery(platform::Tool::Lpq, {QStringLiteral("-P")}, queue);
}

platform::ToolCall lpstatQuery(const QString &queue)
{
    return queueQuery(platform::Tool::Lpstat, {QStringLiteral("-p")}, queue);
}

platform::ToolCall jobsQuery(const QString &queue)
{
    return queueQuery(platform::Tool::Lpstat, {QStringLiteral("-l"), QStringLiteral("-o")}, queue);
}

platform::RootRequest cancelJobRequest(const QString &queue, const QString &job)
{
    // The check matters beyond typing errors: lprm takes "-" as every job, so passing that through
    // here would cancel the whole queue.
    if (!isJobNumber(job))
        return {};
    return queueRequest(platform::Tool::Lprm, {QStringLiteral("-P")}, queue, {job});
}

platform::RootRequest cancelAllRequest(const QString &queue)
{
    // The lone "-" stands where a job number would and tells lprm to remove all jobs.
    return queueRequest(platform::Tool::Lprm, {QStringLiteral("-P")}, queue, {QStringLiteral("-")});
}

platform::RootRequest resumeRequest(const QString &queue)
{
    return queueRequest(platform::Tool::CupsEnable, {}, queue);
}

// cupsdisable stops the printing but not the queue's intake: new jobs are still accepted and wait
// until resumeRequest's command runs.
platform::RootRequest pauseRequest(const QString &queue)
{
    return queueRequest(platform::Tool::CupsDisable, {}, queue);
}

} // namespace Maintenance
