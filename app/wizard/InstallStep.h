#pragma once

#include "PrinterModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace UtilityMod {
class PrinterVars;
}

// The install step: from a filled settings record to an installed queue, with
// the second attempt in the other printer language for the models that come
// in an EPL and a ZPL version. No widget is touched here; the main window's
// handler (wizard/ui) hands in what the step shows and runs.
namespace Wizard {

// The catalogue's notice of a model that comes in two language versions.
inline constexpr char kTwoLanguageNotice[] =
    "This printer can come in two versions with different languages. One will cause the printer to print blank "
    "labels. So we do a test to check which language the printer is using.";

// The installer's connection kind of a Connection value (the queue
// installer's table, letter case aside; any other value, the empty one
// included, installs as USB, kind 1).
int connectionKind(const QString &connection);

// A model that comes in two language versions: languages to try, or the notice.
bool isTwoLanguage(const UtilityMod::PrinterModel &model);

// Whether the test-label state asks "Did the test label print?": on the
// second attempt (tries 1), or for a model the install step does not ask
// about itself. Without a current model it asks, so the page never waits
// for an answer that no one will ask for.
bool testLabelStateAsks(int tries, const UtilityMod::PrinterModel *model);

// The language of the second attempt: "epl" first gives "Z", "zpl" first
// gives "E" (ignoring case); any other first entry keeps the language.
QString switchedLanguage(const QString &language, const QStringList &tryLanguages);

// The model to install: among the selected model row, the current model and
// the catalogue, the first whose name is the record's "Model" (ignoring
// case), so a record handed over by the import window installs as its own
// model; else the selected row's, else the current one. None when none is
// known at all.
UtilityMod::PrinterModelRef pickInstallModel(const QString &recordModel, const UtilityMod::PrinterModelRef &rowModel,
                                             const UtilityMod::PrinterModelRef &currentModel,
                                             const QList<UtilityMod::PrinterModelRef> &catalogue);

// How one installation went, as far as the step needs it.
struct InstallAttempt {
    bool installed = false; // the queue is there, accepting and enabled
    bool labelSent = false; // a test label was started
};

// What the step shows and runs, in the order it does.
struct InstallStepOps {
    std::function<void(const QString &notes)> showNotes;     // a modal message box
    std::function<bool()> makePpd;                           // false: not written (the writer said why)
    std::function<InstallAttempt(int kind)> install;         // with a test label; the installer shows its failures
    std::function<void()> hideBusy;                          // the busy window's wheel stopped, the window hidden
    std::function<QString(const QString &question)> ask;     // the shared yes/no window; its answer
    std::function<void(int state)> status;                   // the install status display
    std::function<void()> secondAttemptBegins;               // page 15's wheel, the busy window shown
    std::function<void()> backToInstallPage;                 // after a failure
};

// What the step did (tests compare it).
struct InstallStepResult {
    int attempts = 0;
    bool asked = false;         // "Did the label printed have text on it?"
    bool failed = false;        // ended back on the install page
    QStringList languages;      // the record's Language at each PPD written
};

inline constexpr char kHadTextQuestion[] = "Did the label printed have text on it?";

// Runs "Install Printer" for the model on the record. tries is the main
// window's counter: it starts from 0 at each installation and is 1 for the
// second attempt. An attempt that fails (no PPD, no queue) ends the step back
// on the install page with the failure already shown; the question is asked
// only when a test label was sent.
InstallStepResult runInstallStep(UtilityMod::PrinterVars &record, const UtilityMod::PrinterModel &model, int &tries,
                                 const InstallStepOps &ops);

} // namespace Wizard
