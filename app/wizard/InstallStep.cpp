#include "InstallStep.h"

#include "PrinterVars.h"
#include "QueueNames.h"

using UtilityMod::Keys;

namespace Wizard {

namespace {

bool sameName(const UtilityMod::PrinterModelRef &model, const QString &name)
{
    return model && !name.isEmpty() && model->Model.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

int connectionKind(const QString &connection)
{
    // ZSB and Relayon have no row of their own: they install as USB, their
    // device URI from the record's Backend.
    return UtilityMod::kindForConnection(connection, false);
}

bool isTwoLanguage(const UtilityMod::PrinterModel &model)
{
    return !model.TryLanguages.isEmpty() || model.Notes == QLatin1String(kTwoLanguageNotice);
}

bool testLabelStateAsks(int tries, const UtilityMod::PrinterModel *model)
{
    if (tries == 1 || !model)
        return true;
    return !isTwoLanguage(*model);
}

QString switchedLanguage(const QString &language, const QStringList &tryLanguages)
{
    const QString first = tryLanguages.value(0);
    if (first.compare(QLatin1String("epl"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Z");
    if (first.compare(QLatin1String("zpl"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("E");
    return language;
}

UtilityMod::PrinterModelRef pickInstallModel(const QString &recordModel, const UtilityMod::PrinterModelRef &rowModel,
                                             const UtilityMod::PrinterModelRef &currentModel,
                                             const QList<UtilityMod::PrinterModelRef> &catalogue)
{
    if (sameName(rowModel, recordModel))
        return rowModel;
    if (sameName(currentModel, recordModel))
        return currentModel;
    for (const UtilityMod::PrinterModelRef &model : catalogue) {
        if (sameName(model, recordModel))
            return model;
    }
    return rowModel ? rowModel : currentModel;
}

InstallStepResult runInstallStep(UtilityMod::PrinterVars &record, const UtilityMod::PrinterModel &model, int &tries,
                                 const InstallStepOps &ops)
{
    InstallStepResult result;
    // A new installation: a second attempt of an earlier one, left without
    // its answer, must not make this one ask twice.
    tries = 0;
    const int kind = connectionKind(record.textOr(Keys::Connection));

    const auto attempt = [&]() -> InstallAttempt {
        ++result.attempts;
        result.languages << record.textOr(Keys::Language);
        if (!ops.makePpd())
            return {};
        return ops.install(kind);
    };
    const auto fail = [&] {
        result.failed = true;
        tries = 0;
        ops.backToInstallPage();
    };

    const bool twoLanguages = isTwoLanguage(model);
    if (!twoLanguages) {
        if (!model.Notes.isEmpty())
            ops.showNotes(model.Notes);
        // The installer and its test label take the wizard on from here.
        if (!attempt().installed)
            fail();
        return result;
    }

    ops.showNotes(model.Notes);
    const InstallAttempt first = attempt();
    ops.hideBusy();
    if (!first.installed) {
        fail();
        return result;
    }
    // Without a test label (Bonjour, Option held) the installer has shown
    // the completion page; there is nothing to have text on.
    if (!first.labelSent)
        return result;

    result.asked = true;
    if (ops.ask(QLatin1String(kHadTextQuestion)) != QLatin1String("no")) {
        ops.status(1);
        return result;
    }

    tries = 1;
    ops.secondAttemptBegins();
    record.setValue(Keys::Language,
                    switchedLanguage(record.textOr(Keys::Language), model.TryLanguages));
    ops.hideBusy();
    // The test-label state asks "Did the test label print?" this time.
    if (!attempt().installed)
        fail();
    return result;
}

} // namespace Wizard
