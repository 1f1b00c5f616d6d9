#pragma once

#include "Authorization.h"

#include <QStringList>

// Authorization stand-in: runs the tool with the test's own rights (no
// pkexec) or answers with a scripted status, and counts what it was asked.
class StandInAuthorization : public platform::Authorization {
public:
    int create() override;
    int executeWithPrivileges(const QString &tool, const QStringList &arguments,
                              platform::PrivilegedProcess *process) override;
    void release() override { ++releases; }

    int createStatus = 0;         // what create() answers
    int executeStatus = 0;        // non-zero: executeWithPrivileges answers this and starts nothing
    int creates = 0;
    int executes = 0;
    int releases = 0;
    QStringList lastArguments;
};

// Installs a fresh stand-in as the program's authorization service and
// returns it (owned by the platform layer).
StandInAuthorization *installStandInAuthorization();
// Puts the real service back.
void restoreRealAuthorization();
