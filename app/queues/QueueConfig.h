#pragma once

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

// Whether CUPS knows a queue. lpstat fails for a queue it does not know; it
// also fails when it cannot reach the scheduler, which proves nothing.
enum class QueueKnown { Yes, No, CannotTell };
QueueKnown cupsKnowsQueue(const QString &queue);

} // namespace QueueConfig
