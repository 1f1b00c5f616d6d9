#include "LpadminOutcome.h"

#include "QueueConfig.h"

namespace UtilityMod {

namespace {

// One row: the texts that must all be in the answer. An option message is
// the prefix, the option in double quotes and " option.".
struct ErrorRow {
    int code;
    const char *first;
    const char *option;  // non-null: first is the prefix of an option message
    const char *second;  // non-null: a second text that must be there too
};

// lpadmin's failure texts (CUPS 2.x lpadmin.c, English), with the numbers
// the support desk knows them by. 14 and 22 have no text; the numbers stay.
// Order matters: the first matching row wins, so code 5 ("lpadmin: Printer
// name ...") is tested before the "lpadmin: Printer " pairs 30 and 32.
constexpr ErrorRow kErrorRows[] = {
    {0, "lpadmin: Unable to connect to server:", nullptr, nullptr},
    {1, "lpadmin: Unable to add a printer to the class:\r         You must specify a printer name first.", nullptr, nullptr},
    {2, "lpadmin: Expected class name after ", "-c", nullptr},
    {3, "lpadmin: Class name can only contain printable characters.", nullptr, nullptr},
    {4, "lpadmin: Expected printer name after ", "-d", nullptr},
    {5, "lpadmin: Printer name can only contain printable characters.", nullptr, nullptr},
    {6, "lpadmin: Expected hostname after ", "-h", nullptr},
    {7, "lpadmin: Expected PPD after ", nullptr, " option."},
    {8, "Sorry, no encryption support.", nullptr, nullptr},
    {9, "lpadmin: Expected model after ", "-m", nullptr},
    {10, "lpadmin: Expected name=value after ", "-o", nullptr},
    {11, "lpadmin: Expected printer after ", "-p", nullptr},
    {12, "lpadmin: Unable to remove a printer from the class:\r         You must specify a printer name first.", nullptr, nullptr},
    {13, "lpadmin: Expected class after ", "-r", nullptr},
    {15, "lpadmin: Unable to delete option:\r         You must specify a printer name first.", nullptr, nullptr},
    {16, "lpadmin: Expected name after ", "-R", nullptr},
    {17, "Error - expected username after ", "-U", nullptr},
    {18, "lpadmin: Expected allow/deny:userlist after ", "-u", nullptr},
    {19, "lpadmin: Unknown allow/deny option ", nullptr, nullptr},
    {20, "lpadmin: Expected device URI after ", "-v", nullptr},
    {21, "lpadmin: Expected printer or class after ", "-x", nullptr},
    {23, "lpadmin: Expected description after ", "-D", nullptr},
    {24, "lpadmin: Expected file type(s) after ", "-I", nullptr},
    {25, "lpadmin: Warning - content type list ignored.", nullptr, nullptr},
    {26, "lpadmin: Expected location after ", "-L", nullptr},
    {27, "lpadmin: Unknown option ", nullptr, nullptr},
    {28, "lpadmin: Unknown argument ", nullptr, nullptr},
    {29, "lpadmin: Unable to set the printer options:\rYou must specify a printer name first.", nullptr, nullptr},
    {30, "lpadmin: Printer ", nullptr, " is already a member of class"},
    {31, "lpadmin: No member names were seen.", nullptr, nullptr},
    {32, "lpadmin: Printer ", nullptr, "is not a member of class"},
};

bool rowMatches(const ErrorRow &row, const QString &answer)
{
    QString first = QString::fromUtf8(row.first);
    if (row.option)
        first += QLatin1Char('"') + QString::fromUtf8(row.option) + QStringLiteral("\" option.");
    if (!answer.contains(first, Qt::CaseInsensitive))
        return false;
    return !row.second || answer.contains(QString::fromUtf8(row.second), Qt::CaseInsensitive);
}

} // namespace

QString normaliseLpadminAnswer(const QString &raw)
{
    QString text = raw;
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text.trimmed();
}

int lpadminErrorCode(const QString &normalised)
{
    for (const ErrorRow &row : kErrorRows)
        if (rowMatches(row, normalised))
            return row.code;
    return -1;
}

LpadminOutcome judgeLpadminAnswer(const QString &raw, int exitStatus, LpadminTask task)
{
    LpadminOutcome out;
    out.normalised = normaliseLpadminAnswer(raw);
    if (out.normalised.isEmpty()) {
        if (exitStatus == 0)
            return out;
        // Silent, but failed or cut short: no sign that the queue exists.
        out.kind = LpadminOutcome::Unrecognised;
        out.message = QStringLiteral("An error occurred Code: 99 \r\r")
            + (exitStatus < 0 ? QStringLiteral("lpadmin did not run to its end.")
                              : QStringLiteral("lpadmin ended with status %1.").arg(exitStatus));
        return out;
    }
    if (exitStatus == 0) {
        qCInfo(lcQueues) << "lpadmin succeeded with a warning:" << out.normalised;
        return out;
    }
    out.code = lpadminErrorCode(out.normalised);
    if (out.code >= 0) {
        out.kind = LpadminOutcome::KnownError;
        const QString heading = task == LpadminTask::Communicating
            ? QStringLiteral("An error occured while communicating with your printer.")
            : QStringLiteral("An error occured while installing your printer.");
        // Code 0 is lpadmin finding no scheduler to talk to: nothing the
        // support desk could mend, and "error code: 0" read as no error at
        // all. The user is told how to start CUPS on this machine instead.
        out.message = out.code == kNoSchedulerCode
            ? heading + QStringLiteral("\r\r") + QueueConfig::schedulerDownText()
            : heading + QStringLiteral("\r\rPlease email ") + QueueConfig::supportEmail()
                  + QStringLiteral(" error code: ") + QString::number(out.code);
    } else {
        out.kind = LpadminOutcome::Unrecognised;
        out.message = QStringLiteral("An error occurred Code: 99 \r\r") + out.normalised;
    }
    return out;
}

} // namespace UtilityMod
