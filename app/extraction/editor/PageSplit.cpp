#include "PageSplit.h"

#include "ChosenFile.h"
#include "Resources.h"
#include "ToolRun.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPages, "cardovel.extraction.pages")

namespace UtilityMod {

namespace {

QString baseOverride;
std::unique_ptr<QTemporaryDir> defaultBase;

// How long a split may take before it counts as failed (a 200-page document
// splits in well under a second).
constexpr int kSplitTimeoutMs = 120000;

// A split waits in an event loop of its own, in which a second drop could
// start another split into the same folders.
bool splitRunning = false;
struct SplitGuard {
    SplitGuard() { splitRunning = true; }
    ~SplitGuard() { splitRunning = false; }
    SplitGuard(const SplitGuard &) = delete;
    SplitGuard &operator=(const SplitGuard &) = delete;
};

// A folder we may keep pages in: a real folder (not a link), ours, and
// closed to everyone else.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString privateBase()
{
    if (!baseOverride.isEmpty())
        return isPrivateFolder(baseOverride) ? baseOverride : QString();
    if (!defaultBase) {
        // mkdtemp makes the folder 0700 under a name nobody can guess.
        defaultBase = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/cardovel-pages-XXXXXX"));
        if (!defaultBase->isValid()) {
            qCWarning(lcPages) << "no private page folder:" << defaultBase->errorString();
            defaultBase.reset();
            return QString();
        }
    }
    return isPrivateFolder(defaultBase->path()) ? defaultBase->path() : QString();
}

// Removes a folder and everything in it. Links inside are removed as links,
// never followed; a link in the folder's own place is removed, not entered.
bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.exists())
        return true;
    if (!info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

// The page files a split left: true when the folder holds 1.pdf … n.pdf
// (plain files) and nothing else, n >= 1.
bool pageFilesComplete(const QString &folder, int *count)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    static const QRegularExpression pageName(QStringLiteral("^[1-9][0-9]*\\.pdf$"));
    for (const QString &name : names) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (!pageName.match(name).hasMatch() || file.isSymLink() || !file.isFile())
            return false;
        if (name.chopped(4).toInt() > names.size())
            return false; // a gap in the numbering
    }
    *count = int(names.size());
    return !names.isEmpty();
}

} // namespace

void setPageFolderBase(const QString &folder)
{
    baseOverride = folder;
}

QString pdfTmp()
{
    const QString base = privateBase();
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/pdfTmp/");
    return folder;
}

int pageFolderCount()
{
    const QString folder = pdfTmp();
    if (folder.isEmpty() || !isPrivateFolder(folder.chopped(1)))
        return 0;
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size());
}

SplitResult pdfToPng(const QString &pdfPath)
{
    const QString shown = QFileInfo(pdfPath).fileName();
    // Only a plain file, read once: a device or a FIFO under a PDF's name
    // would hold the reader (and the window) for ever.
    const platform::ChosenFile pdf = platform::readChosenFile(pdfPath, kMaxDocumentBytes);
    if (!pdf.ok) {
        SplitResult result;
        result.error = QStringLiteral("\"%1\" could not be split into pages: %2.").arg(shown, pdf.reason);
        return result;
    }
    return pdfToPng(pdf.bytes, shown);
}

SplitResult pdfToPng(const QByteArray &pdf, const QString &shown)
{
    SplitResult result;
    const QString base = privateBase();
    if (base.isEmpty()) {
        result.error = QStringLiteral("The pages of \"%1\" cannot be prepared: no private folder for them could be made.").arg(shown);
        return result;
    }
    if (splitRunning) {
        result.error = QStringLiteral("\"%1\" could not be split into pages: another document is still being split.").arg(shown);
        return result;
    }
    const QString tool = reasourcesLoc() + QStringLiteral("pdfsplit");
    if (!QFileInfo(tool).isExecutable()) {
        result.error = QStringLiteral("The pages of \"%1\" cannot be prepared: the page splitter is missing (%2).").arg(shown, tool);
        return result;
    }

    QTemporaryDir staging(base + QStringLiteral("/split-XXXXXX"));
    if (!staging.isValid()) {
        result.error = QStringLiteral("The pages of \"%1\" cannot be prepared: %2").arg(shown, staging.errorString());
        return result;
    }
    // The tool splits the bytes that were read, from a copy in the private
    // folder, which nobody else can replace.
    QTemporaryFile source(base + QStringLiteral("/document-XXXXXX.pdf"));
    if (!source.open() || source.write(pdf) != pdf.size() || !source.flush()) {
        result.error = QStringLiteral("The pages of \"%1\" cannot be prepared: %2").arg(shown, source.errorString());
        return result;
    }
    source.close();

    // Absolute paths: a file name starting with "-" cannot pass for an option.
    // The window's events go on while the tool runs (it paints, its timers
    // tick); the user's input waits, and a second split is refused above.
    platform::ToolCall call;
    call.program = tool;
    call.arguments = {source.fileName(), staging.path() + QLatin1Char('/')};
    call.timeLimitMs = kSplitTimeoutMs;
    call.keepEventsRunning = true;
    const SplitGuard guard;
    const platform::ToolResult split = platform::runTool(call);
    QString said = split.errorText.trimmed().section(QLatin1Char('\n'), -1);
    // "pdfsplit: <document>: <reason>"; the message names the document itself.
    for (const QString &prefix : {QStringLiteral("pdfsplit: "), source.fileName() + QStringLiteral(": ")}) {
        if (said.startsWith(prefix))
            said = said.mid(prefix.size());
    }
    QString why;
    if (split.failedToStart)
        why = QStringLiteral("the page splitter could not be started (%1).").arg(split.errorText);
    else if (split.timedOut)
        why = QStringLiteral("the page splitter took longer than %1 seconds and was stopped.").arg(kSplitTimeoutMs / 1000);
    else if (split.crashSignal != 0)
        why = QStringLiteral("the page splitter stopped on signal %1 (%2).")
                  .arg(split.crashSignal)
                  .arg(QString::fromLocal8Bit(::strsignal(split.crashSignal)));
    else if (split.exitStatus != 0)
        why = said.isEmpty() ? QStringLiteral("the page splitter failed (status %1).").arg(split.exitStatus) : said;
    if (!why.isEmpty()) {
        result.error = QStringLiteral("\"%1\" could not be split into pages: %2").arg(shown, why);
        qCWarning(lcPages).noquote() << "pdfsplit failed for" << shown << ":" << why;
        return result;
    }

    int pages = 0;
    if (!pageFilesComplete(staging.path(), &pages)) {
        result.error = QStringLiteral("\"%1\" could not be split into pages: the splitter left no complete set of pages.").arg(shown);
        return result;
    }
    // An independent count: what the renderer will show must be what was split.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (document && !document->isLocked() && document->numPages() != pages) {
        result.error = QStringLiteral("\"%1\" could not be split into pages: %2 pages were written, the document has %3.")
                           .arg(shown).arg(pages).arg(document->numPages());
        return result;
    }

    // Only now does the previous set of pages go.
    const QString folder = base + QStringLiteral("/pdfTmp");
    if (!removeTree(folder) || !QDir().rename(staging.path(), folder)) {
        result.error = QStringLiteral("The pages of \"%1\" could not be put in place.").arg(shown);
        return result;
    }
    staging.setAutoRemove(false);
    result.ok = true;
    result.pages = pages;
    return result;
}

} // namespace UtilityMod
