#pragma once
// A clean machine for one test of the driver installation: a temporary
// system root, a copy of the built bundle's driver components inside it, the
// real privileged runner (root runs each line itself) behind a gate that
// counts and records every root command and can refuse some, and a busy
// page that records ticks, captions, message boxes and the error window.
#include "App.h"
#include "Authorization.h"
#include "DriverMod.h"
#include "Editions.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

// The real authorization service of this platform, as root runs it (the
// real broker, started directly), with a gate in front: counts the brokers
// started, records the request that started each (its text: the verb and
// the arguments joined by blanks), and answers a refused one with the given
// status instead of starting the broker. Outside a root session every
// request starts a broker of its own.
class GatedAuthorization : public platform::LinuxAuthorization {
public:
    GatedAuthorization() : platform::LinuxAuthorization(Mode::Direct) {}
    int startBroker(platform::PrivilegedProcess *process) override;

    QStringList commands;                      // the request that started each broker, in order
    QList<platform::RootRequest> requests;     // the same, as requests
    std::function<bool(const QString &)> refuse; // true: do not start a broker for this request
    int refusalStatus = platform::errAuthorizationToolExecuteFailure;
};

// The busy page of the main window, as the installation sees it.
class RecordingProgress : public DriverMod::InstallProgress {
public:
    void tick() override { ++ticks; }
    int value() const override { return ticks; }
    void setBusyText(const QString &text) override { busyTexts << text; }
    void message(const QString &text) override { messages << text; }
    void showErrors(const QStringList &lines) override { errorWindows << lines; }

    int ticks = 0;
    QStringList busyTexts;
    QStringList messages;
    QList<QStringList> errorWindows;
};

class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // root + absolute path
    QString sys(const QString &path) const { return root.sys(path); }
    // The bundle's Resources folder inside the temporary root.
    QString resources() const;
    QString bundleItem(const QString &sub) const { return resources() + QStringLiteral("Varnholt/") + sub; }
    QString cupsBackend(const QString &file) const;
    QString printerFolder(const QString &sub) const;
    QString supportFolder() const { return platform::Paths::instance().supportFolder(); }

    // The whole start as the main window runs it: folder trees, the
    // support-folder fix, the installation run, in one root session.
    bool fullStart();
    // The same steps, each root step in a shell of its own, whose launch
    // the gate can refuse: a prompt refused at one step.
    bool fullStartStepByStep();
    // Runs one component with a fresh tick count.
    void runComponent(const QString &name);
    void resetRecords();

    static QString ownerOf(const QString &path);
    static int modeOf(const QString &path);
    // Sets the modification time, seconds from now (negative: in the past).
    static void setAge(const QString &path, int secondsFromNow);

    TempRoot root;
    GatedAuthorization *gate = nullptr;
    RecordingProgress busy;
    int quitCode = -1;
};

// The names this platform gives root's and the administrators' groups.
inline QString rootWheel() { return platform::mapOwnerText(QStringLiteral("root:wheel")); }
inline QString rootAdmin() { return platform::mapOwnerText(QStringLiteral("root:admin")); }
