#include "QueueConfig.h"

#include "App.h"
#include "ShellQuote.h"
#include "System.h"

Q_LOGGING_CATEGORY(lcQueues, "cardovel.queues")

namespace QueueConfig {

namespace {
struct Setting {
    const char *key;
    const char *value;
};

// Values fixed for this build of the application.
constexpr Setting kSettings[] = {
    // "LC_ALL=C": the C locale makes lpadmin, lpstat and friends answer with
    // the untranslated texts that LpadminOutcome compares against.
    {"cupsLocale", "LC_ALL=C "},
};

QString setting(const char *key)
{
    for (const Setting &s : kSettings)
        if (qstrcmp(s.key, key) == 0)
            return QString::fromUtf8(s.value);
    return QString();
}
} // namespace

// One address for the whole application: the application object keeps it.
QString supportEmail()
{
    return App::supportEmail();
}

QString cupsLocalePrefix()
{
    return setting("cupsLocale");
}

QueueKnown cupsKnowsQueue(const QString &queue)
{
    const platform::PlainShellResult r = platform::plainShell(
        cupsLocalePrefix() + QStringLiteral("lpstat -p ") + ShellQuote::word(queue) + QStringLiteral(" 2>&1"));
    if (r.exitCode == 0)
        return QueueKnown::Yes;
    if (r.exitCode < 0 || r.output.contains(QLatin1String("Unable to connect"), Qt::CaseInsensitive)
        || r.output.contains(QLatin1String("not running"), Qt::CaseInsensitive))
        return QueueKnown::CannotTell;
    return r.output.contains(QLatin1String("Invalid destination name"), Qt::CaseInsensitive)
                   || r.output.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)
               ? QueueKnown::No
               : QueueKnown::CannotTell;
}

bool schedulerRunning()
{
    const platform::PlainShellResult r =
        platform::plainShell(cupsLocalePrefix() + QStringLiteral("lpstat -r 2>&1"), 10000);
    // "scheduler is running" / "scheduler is not running"
    return r.exitCode == 0 && r.output.contains(QLatin1String("scheduler is running"), Qt::CaseInsensitive);
}

QString schedulerDownText()
{
    return QStringLiteral("The printing system (CUPS) is not running, so no printer can be reached. Start it with "
                          "\"sudo systemctl start cups\" in a terminal (or restart the computer), then try again.");
}

QString explainToolFailure(const QString &toolOutput)
{
    const QString said = toolOutput.trimmed();
    if (schedulerRunning())
        return said;
    qCWarning(lcQueues) << "a CUPS tool failed while the scheduler is not running:" << said;
    return said.isEmpty() ? schedulerDownText() : said + QStringLiteral("\n\n") + schedulerDownText();
}

} // namespace QueueConfig
