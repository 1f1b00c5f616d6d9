#pragma once
// What the queue benches share: a queue interface that asks nothing, the
// application's state for a Vivoz label printer in a temporary system root,
// its record of a raw TCP printer, a private scheduler it talks to, and the
// median of the rounds.
#include "App.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "QueueUi.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "System.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

class QuietUi : public UtilityMod::QueueUi {
public:
    QuietUi() { UtilityMod::setQueueUi(this); }
    ~QuietUi() override { UtilityMod::setQueueUi(nullptr); }
    void message(const QString &text) override { fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool askOkCancel(const QString &) override { return false; }
    void showAnswerWindow() override {}
    QString chooseTestLabelSize() override { return QString(); }
    void chooseTestDocument(bool) override {}
    bool hasMainWindow() override { return false; }
    void installStatus(int) override {}
    void letEventsRun(int) override {}
    bool optionKeyDown() override { return false; }
};

inline const QString kConnection = QStringLiteral("TCP-IP RAW (Jet Direct)");

// The application's state as a fresh start into the current (temporary)
// system root leaves it, with one label size and the Vivoz edition.
inline void resetApplication()
{
    using namespace UtilityMod;
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
    resetResourcesCache();
    _x_zpl::resetCache();
    setTextConventions();
    resetSizeLists();
    sizes.append(std::make_shared<LabelSize>(QStringLiteral("Label 4 x 6"), 4, 6, 0, false));
    printerModels.clear();
    model.reset();
    App::driverType = QStringLiteral("Vivoz");
    rasterName = QStringLiteral("rastertovarnholtP");
    QDir().mkpath(platform::Paths::instance().ppdFolder());
}

// The record of a 203 dpi ZPL printer on a raw TCP connection.
inline void setRecord(const QString &name, const QString &address, int port)
{
    using namespace UtilityMod;
    SetPrintSetDefaults();
    printerVars->setValue(Keys::Name, name);
    printerVars->setValue(Keys::Connection, kConnection);
    printerVars->setValue(Keys::Address, address);
    printerVars->setValue(Keys::QueueName, QString::number(port));
    printerVars->setValue(Keys::DPI, QStringLiteral("203"));
    printerVars->setValue(Keys::Language, QStringLiteral("Z"));
}

// Starts the scheduler with the socket backend and points this process's
// CUPS calls at it; false (said on standard error) when it does not start.
inline bool startCupsd(PrivateCupsd &cupsd)
{
    if (!cupsd.start({QStringLiteral("socket")})) {
        fprintf(stderr, "cupsd: %s\n", qPrintable(cupsd.lastError()));
        return false;
    }
    const QProcessEnvironment env = cupsd.environment();
    for (const char *name : {"CUPS_SERVER", "CUPS_SERVERROOT"})
        qputenv(name, env.value(QLatin1String(name)).toUtf8());
    return true;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace bench
