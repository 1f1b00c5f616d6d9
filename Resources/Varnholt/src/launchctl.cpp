// launchctl: the launch-agent service of this platform (see LaunchAgents.h).
#include "LaunchAgents.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    return platform::LaunchAgents::run(app.arguments().mid(1), err);
}
