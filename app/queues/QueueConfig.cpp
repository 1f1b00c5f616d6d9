#include "QueueConfig.h"

#include "App.h"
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

platform::ToolCall cupsToolCall(const QString &program, const QStringList &arguments)
{
    platform::ToolCall call;
    call.program = program;
    call.arguments = arguments;
    call.environment = cupsLocalePrefix().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return call;
}

namespace {
// A local scheduler answers lpstat within milliseconds; one that has not
// after 20 seconds is as good as down, and the callers wait on a window.
constexpr int kLpstatLimitMs = 20000;
// "lpstat -r" only asks whether the scheduler answers at all.
constexpr int kSchedulerLimitMs = 10000;

platform::ToolResult askLpstat(const QStringList &arguments, int limitMs)
{
    platform::ToolCall call = cupsToolCall(QStringLiteral("lpstat"), arguments);
    call.errorsIntoOutput = true;
    call.timeLimitMs = limitMs;
    return platform::runTool(call);
}
} // namespace

QueueKnown cupsKnowsQueue(const QString &queue)
{
    const platform::ToolResult r = askLpstat({QStringLiteral("-p"), queue}, kLpstatLimitMs);
    if (r.exitStatus == 0)
        return QueueKnown::Yes;
    if (r.exitStatus < 0 || r.output.contains(QLatin1String("Unable to connect"), Qt::CaseInsensitive)
        || r.output.contains(QLatin1String("not running"), Qt::CaseInsensitive))
        return QueueKnown::CannotTell;
    return r.output.contains(QLatin1String("Invalid destination name"), Qt::CaseInsensitive)
                   || r.output.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)
               ? QueueKnown::No
               : QueueKnown::CannotTell;
}

bool schedulerRunning()
{
    const platform::ToolResult r = askLpstat({QStringLiteral("-r")}, kSchedulerLimitMs);
    // "scheduler is running" / "scheduler is not running"
    return r.exitStatus == 0 && r.output.contains(QLatin1String("scheduler is running"), Qt::CaseInsensitive);
}

QString schedulerDownText()
{
    // The command is the one that works here: "systemctl" does nothing on
    // a machine that systemd does not run, such as a container. A restart
    // starts CUPS again only where a service manager starts it at boot.
    const QString restart = platform::systemdRuns() ? QStringLiteral(" (or restart the computer)") : QString();
    return QStringLiteral("The printing system (CUPS) is not running, so no printer can be reached. Start it with "
                          "\"%1\" in a terminal%2, then try again.")
        .arg(platform::schedulerStartCommand(), restart);
}

QString explainToolFailure(const QString &toolOutput)
{
    const QString said = toolOutput.trimmed();
    // A message that already tells how to start the scheduler (lpadmin's
    // "Unable to connect to server") needs no second telling.
    if (said.contains(schedulerDownText()) || schedulerRunning())
        return said;
    qCWarning(lcQueues) << "a CUPS tool failed while the scheduler is not running:" << said;
    return said.isEmpty() ? schedulerDownText() : said + QStringLiteral("\n\n") + schedulerDownText();
}

} // namespace QueueConfig
