// A "Printer Prefs" file chosen for import, taken all the way to the PPD the
// import installs: whatever the file holds, a PPD the writer accepts must
// open in libcups without an error, offer no option but a printer's own, and
// give the raster filter a whole model number.
#include "FuzzSupport.h"

#include "App.h"
#include "DriverMod.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterPrefs.h"
#include "PrinterVars.h"
#include "Resources.h"
#include "SettingsPPD.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

// libcups marks its PPD reader deprecated in favour of the IPP Everywhere
// calls; the scheduler still reads every queue's PPD with it.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every option a queue's PPD offers: the template's and the blocks the
// writer adds for the ranges a printer has (bar offset, black mark).
const QSet<QString> kOptions = {
    QStringLiteral("Resolution"), QStringLiteral("PageSize"),    QStringLiteral("PageRegion"),
    QStringLiteral("vpTemp"),     QStringLiteral("vpSpeed"),     QStringLiteral("vpGap"),
    QStringLiteral("vpOrient"),   QStringLiteral("vpBarOffset"), QStringLiteral("vpBlackMark"),
    QStringLiteral("vpCutEvery"), QStringLiteral("vpPeelRew"),   QStringLiteral("vpRev"),
    QStringLiteral("vpThresh"),   QStringLiteral("vpPrinterSpec"), QStringLiteral("vpExtrac"),
};

// The PPD folder as the installation leaves it (the writer's owner and group,
// mode 775), so that the writer asks for no root step on each input. Only
// root can give it root's owner.
void preparePpdFolder()
{
    if (::geteuid() != 0)
        fuzz::skip("needs root: the PPD folder as installed is root's, which only root can make");
    const QString folder = platform::Paths::instance().ppdFolder();
    QDir().mkpath(folder);
    const QString owner = DriverMod::writerOwnerText();
    const passwd *user = ::getpwnam(owner.section(QLatin1Char(':'), 0, 0).toLocal8Bit().constData());
    const group *grp = ::getgrnam(owner.section(QLatin1Char(':'), 1).toLocal8Bit().constData());
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    if (user && grp && ::chown(path.constData(), user->pw_uid, grp->gr_gid) != 0)
        fuzz::fail("cannot give the PPD folder its owner");
    ::chmod(path.constData(), 0775);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    UtilityMod::resetResourcesCache();
    UtilityMod::setTextConventions();
    App::driverType = QStringLiteral("Vivoz");
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtP");
    preparePpdFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(input);
    if (text.trimmed().isEmpty())
        return 0;
    UtilityMod::resetSizeLists();
    UtilityMod::SetPrintSetDefaults();
    if (!Maintenance::applyPrefsFile(text).applied)
        return 0;
    const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
    if (!written.ok)
        return 0;

    ppd_file_t *ppd = ppdOpenFile(QFile::encodeName(written.path).constData());
    if (!ppd) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        fuzz::fail("libcups refused a PPD the writer wrote",
                   QByteArray(ppdErrorString(status)) + " at line " + QByteArray::number(line) + "\n" + input);
    }
    ppd_option_t *option = ppdFirstOption(ppd);
    for (; option; option = ppdNextOption(ppd)) {
        if (!kOptions.contains(QString::fromLatin1(option->keyword)))
            fuzz::fail("the PPD offers an option of no printer's", QByteArray(option->keyword) + "\n" + input);
    }
    const ppd_attr_t *model = ppdFindAttr(ppd, "cupsModelNumber", nullptr);
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    if (!model || !model->value || !number.match(QString::fromLatin1(model->value)).hasMatch())
        fuzz::fail("the model number is no whole number", input);
    ppdClose(ppd);
    QFile::remove(written.path);
    return 0;
}
