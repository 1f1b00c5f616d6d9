/*
 * Swaps the program's authorization service for a counting one and back, shutting the shell down
 * before each swap.
 */
#include "StandInAuthorization.h"

#include "MainMod.h"

int StandInAuthorization::create()
{
    ++creates;
    return createStatus;
}

int StandInAuthorization::startBroker(platform::PrivilegedProcess *process)
{
    ++executes;
    lastArguments = QStringList{platform::RootBroker::bundleProgramPath()};
    lastEnvironment = platform::RootBroker::startEnvironment();
    // Zero is a user too: askingUid 0 adds PKEXEC_UID=0, and only a negative value leaves the
    // variable out.
    if (askingUid >= 0)
        lastEnvironment << QStringLiteral("PKEXEC_UID=%1").arg(askingUid);
    // The count, arguments and environment are recorded by now, so a scripted refusal can be
    // inspected like a real start.
    if (executeStatus != 0)
        return executeStatus;
    return platform::spawnWithHandshake(lastArguments, process, platform::Parent::ThisProcess, lastEnvironment);
}

StandInAuthorization *installStandInAuthorization()
{
    // A new service means a new authorization: drop the shell that holds the old one.
    MainMod::shutdownShell();
    auto *standIn = new StandInAuthorization;
    platform::setAuthorization(std::unique_ptr<platform::Authorization>(standIn));
    return standIn;
}

void restoreRealAuthorization()
{
    MainMod::shutdownShell();
    platform::setAuthorization(nullptr);
}
