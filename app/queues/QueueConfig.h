#pragma once

#include "ToolRun.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcQueues)

// Application settings of the queue subsystem, kept as one table.
namespace QueueConfig {

// The address the lpadmin error message asks the user to write to; the Help
// menu's support entry uses the same setting.
QString supportEmail();

// The program that runs a CUPS command line with CUPS's own (English) texts:
// lpadmin's failures are recognised by their wording, so the tools must not
// answer in the user's language. Prefixed to every CUPS command line.
QString cupsLocalePrefix();
// A CUPS tool's run with that locale in its environment: the program and its
// arguments, as words no shell reads.
platform::ToolCall cupsToolCall(const QString &program, const QStringList &arguments);

// Whether CUPS knows a queue. lpstat fails for a queue it does not know; it
// also fails when it cannot reach the scheduler, which proves nothing. Only
// lpstat's own words for an unknown queue make it No; anything else it says,
// and an lpstat that does not answer within the limit, is CannotTell.
enum class QueueKnown { Yes, No, CannotTell };
QueueKnown cupsKnowsQueue(const QString &queue);

// Whether the CUPS scheduler answers: lpstat -r says "scheduler is running".
bool schedulerRunning();

// What the user is told when a CUPS tool (lpr, lpadmin, lpstat, lprm,
// cupsenable, ...) failed with `toolOutput`. With the scheduler down the
// tools blame the printer ("The printer or class does not exist."); then the
// tool's own words are followed by a paragraph that says that the printing
// system is not running and how to start it. Otherwise the tool's output as
// it stands.
// Every window that shows a CUPS tool's failure passes it through here.
QString explainToolFailure(const QString &toolOutput);

// The sentence that explainToolFailure puts first when the scheduler is down.
QString schedulerDownText();

} // namespace QueueConfig
