#pragma once

#include "Authorization.h"

#include <QStringList>

// Authorization stand-in for pkexec: starts the real root broker (the
// bundle's, with the environment the real service gives a broker it starts
// itself) with the test's own rights, or answers with a scripted status, and
// counts what it was asked. As pkexec does, it may name the user who asked
// (PKEXEC_UID): a test as root then plays an ordinary user's pkexec.
class StandInAuthorization : public platform::Authorization {
public:
    int create() override;
    int startBroker(platform::PrivilegedProcess *process) override;
    void release() override { ++releases; }

    int createStatus = 0;         // what create() answers
    int executeStatus = 0;        // non-zero: startBroker answers this and starts nothing
    int creates = 0;
    int executes = 0;             // brokers asked for (each one password prompt)
    int releases = 0;
    QStringList lastArguments;    // the broker's program and its arguments
    QStringList lastEnvironment;  // what it added to the broker's environment
    int askingUid = -1;           // >= 0: the PKEXEC_UID it gives, as pkexec does
};

// Installs a fresh stand-in as the program's authorization service and
// returns it (owned by the platform layer).
StandInAuthorization *installStandInAuthorization();
// Puts the real service back.
void restoreRealAuthorization();
