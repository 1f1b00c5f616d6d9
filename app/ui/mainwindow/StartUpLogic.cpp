#include "StartUpLogic.h"

#include "MainMod.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "System.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcStartUp, "cardovel.startup")

namespace StartUp {

namespace {
QString firstField(const QString &varpref)
{
    return varpref.section(QLatin1Char('|'), 0, 0);
}
} // namespace

bool noticeShownAtStartUp(const QString &varpref, bool (*controlDown)())
{
    if (varpref.isEmpty())
        return true;
    if (firstField(varpref) == QLatin1String("false"))
        return true;
    return controlDown && controlDown();
}

namespace {
bool g_noticeShown = false;
} // namespace

bool noticeShownThisLaunch()
{
    return g_noticeShown;
}

void setNoticeShownThisLaunch(bool shown)
{
    g_noticeShown = shown;
}

bool noticeBoxTicked(const QString &varpref)
{
    if (varpref.isEmpty())
        return false;
    return firstField(varpref) != QLatin1String("false");
}

QString noticeChoice(const QString &varpref, bool hide)
{
    const QString value = hide ? QStringLiteral("true") : QStringLiteral("false");
    if (varpref.isEmpty())
        return value + QLatin1Char('|');
    QStringList fields = varpref.split(QLatin1Char('|'));
    fields[0] = value;
    return fields.join(QLatin1Char('|'));
}

bool writesDecimalComma(const QLocale &locale)
{
    // The pattern "-####.00": no grouping, two decimals.
    return locale.toString(0.01, 'f', 2).contains(QLatin1Char(','));
}

bool isInApplications(const QString &bundlePath, const QString &applicationsFolder)
{
    QString applications = applicationsFolder;
    while (applications.endsWith(QLatin1Char('/')))
        applications.chop(1);
    if (applications.isEmpty())
        return false;
    return ShellQuote::shellPath(bundlePath).startsWith(ShellQuote::shellPath(applications), Qt::CaseInsensitive);
}

namespace {
// The label-type rows of the editions whose printers are not label printers
// of the usual kind: 19 (colour label printers with black-mark media) and 17
// (receipt printers with a cutter and a cash drawer). "- " keeps its place in
// the numbering, because the stored choice is the row index.
struct EditionRows {
    int edition;
    const char *rows[5];
};
constexpr EditionRows kLabelTypeRows[] = {
    {19,
     {"Die Cut Standard Labels On Rolls (with backing between each label)",
      "Continuous Paper (Or Continuous Labels No Gaps)", "- ", "Black Marked on underside of backing Labels", nullptr}},
    {17,
     {"Continuous Paper (Cut Paper No Drawer)", "- ", "Continuous Paper (No Cut No Drawer)",
      "Continuous Paper (No Cut Open Drawer)", "Continuous Paper (Cut And Open Drawer)"}},
};
} // namespace

QStringList labelTypeRows(int edition)
{
    QStringList rows;
    for (const EditionRows &entry : kLabelTypeRows) {
        if (entry.edition != edition)
            continue;
        for (const char *row : entry.rows)
            if (row)
                rows << QString::fromUtf8(row);
    }
    return rows;
}

QString fatalErrorText(const QString &kind, const QStringList &stack)
{
    return kind + QStringLiteral("\n\n") + stack.join(QLatin1Char('\n'));
}

DebugPassResult fixDebugPermissions(const QString &debugFolder)
{
    DebugPassResult result;
    QString folder = debugFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return result; // no debug folder: nothing to do
    if (!S_ISDIR(st.st_mode)) {
        // The folder lies in the support folder, which its group may write:
        // a link put in its place must not lead root elsewhere.
        result.refused = QStringLiteral("not a folder: ") + folder;
        qCWarning(lcStartUp) << "debug permission pass skipped:" << result.refused;
        return result;
    }
    // The discovery backend's job log is the scheduler's and stays private.
    const QString scheduler = platform::RootTool::schedulerUser();
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &item : items) {
        if (::lstat(QFile::encodeName(item.filePath()).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        if ((st.st_mode & 07777) != 0755 && item.owner() != scheduler)
            result.lacking << item.fileName();
    }
    if (result.lacking.isEmpty())
        return result;
    // Root's tool walks the folder by descriptor: every entry whose own mode
    // is not 755 gets 755, recursively; links are neither followed nor
    // changed, even one swapped in while the pass runs, and no name from
    // the folder ever reaches a shell.
    result.ran = MainMod::runRootTool({QStringLiteral("chmod"), QStringLiteral("-R"), QStringLiteral("--entries"),
                                       QStringLiteral("--keep-owner"), scheduler, QStringLiteral("755"), folder})
                     .ran();
    return result;
}

} // namespace StartUp
