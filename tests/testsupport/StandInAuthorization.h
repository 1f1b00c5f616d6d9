#pragma once

#include "Authorization.h"

#include <QStringList>

// Authorization stand-in for pkexec: starts the real root broker (the
// built bundle's, with the same start arguments the real service gives it)
// with the test's own rights, or answers with a scripted status, and counts
// what it was asked.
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
};

// Installs a fresh stand-in as the program's authorization service and
// returns it (owned by the platform layer).
StandInAuthorization *installStandInAuthorization();
// Puts the real service back.
void restoreRealAuthorization();
