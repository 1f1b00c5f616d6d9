#pragma once

#include <QDir>
#include <QString>

// Where a window test leaves its screenshots: CARDOVEL_TEST_ARTIFACTS, else
// a folder in the temporary folder. Made if missing.
inline QString artifactsDir()
{
    QString dir = qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/cardovel-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}
