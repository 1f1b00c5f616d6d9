#include "TestLabel.h"

#include "App.h"
#include "JobFollow.h"
#include "LabelSize.h"
#include "PPDText.h"
#include "PrinterVars.h"
#include "PrivateSpool.h"
#include "QueueConfig.h"
#include "QueueUi.h"
#include "ShellQuote.h"
#include "ToolRun.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

using UtilityMod::Keys;

namespace UtilityMod {

namespace {

const QString kTestText = QStringLiteral("Test Label");

// Why a test label cannot be printed, for the user.
struct TestLabelFailure {
    QString why;
};
constexpr int kMaxSide = 32767;   // the largest picture side the drawing surface takes
constexpr int kStartSize = 8000;  // the text fitting starts here and goes down ...
constexpr int kSmallestSize = 8;  // ... to here at most
constexpr int kPosEdition = 17;

// Width and height of "Test Label" at a size, as the fitting measures them:
// at the start the font's ascent, afterwards the text wrapped at the width.
struct Measure {
    int width;
    int height;
};

Measure measure(int pixelSize, int pictureWidth, bool wrapped)
{
    QFont font;
    font.setPixelSize(pixelSize);
    const QFontMetricsF metrics(font);
    Measure m;
    m.width = int(metrics.horizontalAdvance(kTestText));
    m.height = wrapped ? int(metrics.boundingRect(QRectF(0, 0, pictureWidth, 1e7), Qt::TextWordWrap, kTestText).height())
                       : int(metrics.ascent());
    return m;
}

} // namespace

int testLabelResolution(const QString &dpiText)
{
    QString text = dpiText;
    text.replace(QLatin1Char(' '), QLatin1Char('x'));
    static const QRegularExpression lead(QStringLiteral("^[0-9]+"));
    const QRegularExpressionMatch m = lead.match(text);
    return m.hasMatch() ? m.captured(0).left(9).toInt() : 0;
}

QImage makeTestPicture(double widthInches, double heightInches, int resolution, int edition)
{
    const double w = widthInches * resolution;
    const double h = heightInches * resolution;
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide))
        return QImage();
    const int width = int(w);
    const int height = int(h);
    // JPEG keeps no transparency: the unpainted area is stored white, which
    // prints as an empty label around the text.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);

    const int margin = int(resolution * (10.0 / 72.0));
    const int lineStep = int(resolution * (1.0 / 6.0));
    if (edition == kPosEdition) {
        QFont font;
        font.setPixelSize(qMax(1, lineStep));
        painter.setFont(font);
        for (int j = 1; j <= 10; ++j)
            painter.drawText(QPointF(margin, lineStep * 1.4 * j), QStringLiteral("Test Receipt Line"));
        return picture;
    }

    // The largest size from 8000 down at which the text fits inside the
    // picture less the margin (taken once per dimension), but never below
    // 8. The text grows with its size, so a halving search finds the same
    // size as stepping down one point at a time, in a few dozen measurements
    // instead of thousands.
    const auto fits = [&](const Measure &m) { return m.width <= width - margin && m.height <= height - margin; };
    int size = kStartSize;
    Measure m = measure(size, width, false);
    if (!fits(m)) {
        // The largest size in [8, 7999] that fits; none: 8.
        int low = kSmallestSize;
        int high = kStartSize - 1;
        int best = -1;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            if (fits(measure(mid, width, true))) {
                best = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        size = best > 0 ? best : kSmallestSize;
        m = measure(size, width, true);
    }
    QFont font;
    font.setPixelSize(size);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF((width - m.width) / 2.0, metrics.ascent() + (height - m.height) / 2.0), kTestText);
    return picture;
}

namespace {
// lpr's page-size options for the keyword, by name.
const char *const kPageSizeOptions[] = {"com.apple.print.PageToPaperMappingMediaName", "PageSize", "media"};
} // namespace

QString testLabelTitle(const QString &file, bool document)
{
    const QString title = QStringLiteral("Test Label");
    return document ? title + QStringLiteral(" - ") + QFileInfo(file).fileName() : title;
}

QString testLabelCommand(const QString &queue, const QString &pageSizeKeyword, const QString &file,
                         const QString &title)
{
    const QString keyword = ShellQuote::shellPath(pageSizeKeyword);
    QString line = QStringLiteral("lpr -P ") + ShellQuote::shellPath(queue) + QStringLiteral(" -T ")
        + ShellQuote::shellPath(title);
    for (const char *option : kPageSizeOptions)
        line += QStringLiteral(" -o ") + QLatin1String(option) + QLatin1Char('=') + keyword + QLatin1Char(' ');
    return line + ShellQuote::shellPath(file);
}

QStringList testLabelArguments(const QString &queue, const QString &pageSizeKeyword, const QString &file,
                               const QString &title)
{
    QStringList arguments{QStringLiteral("-P"), queue, QStringLiteral("-T"), title};
    for (const char *option : kPageSizeOptions)
        arguments << QStringLiteral("-o") << QLatin1String(option) + QLatin1Char('=') + pageSizeKeyword;
    return arguments << file;
}

QList<int> testLabelSizeIndexes()
{
    const PrinterSizeLimits limits = printerVars ? printerSizeLimits(*printerVars) : PrinterSizeLimits{};
    QList<int> offered;
    for (int i = 0; i < sizes.size(); ++i) {
        if (sizes.at(i) && printerSizeProblem(*sizes.at(i), limits).isEmpty())
            offered << i;
    }
    return offered;
}

namespace {

// What the user is told of a job the scheduler ended unprinted; empty for
// one that printed or is still on its way. A stopped job is cancelled: the
// filter's refusal of it does not change, and it would wait in the queue.
QString unprintedJob(const QString &queue, const JobEnd &end)
{
    const QString head = QStringLiteral("The test label was not printed on \"%1\": ").arg(queue);
    switch (end.kind) {
    case JobEnd::Stopped:
    case JobEnd::Aborted: {
        QString why = end.message.isEmpty()
            ? QStringLiteral("the print system stopped its job (%1).").arg(end.reasons)
            : end.message;
        if (end.kind == JobEnd::Stopped && cancelJob(end.jobId))
            why += QStringLiteral("\n\nThe test label's job was removed from the queue.");
        return head + why;
    }
    case JobEnd::Cancelled:
        return head + QStringLiteral("its job was cancelled.");
    default:
        return QString();
    }
}

} // namespace

TestLabelResult PrintTestLabel(const QString &queue, bool maintenance)
{
    TestLabelResult result;
    QueueUi &ui = queueUi();
    const auto status = [&](int state) {
        ui.installStatus(state);
        result.finalStatus = state;
    };
    // A test label that cannot be printed says why and leaves the install
    // page: the installation itself is complete (or, from the Maintenance
    // tab, the tab comes back), so the page must not keep spinning.
    const auto endWithMessage = [&](const QString &why) {
        qCWarning(lcQueues) << "test label on" << queue << "ended:" << why;
        ui.message(QStringLiteral("The test label could not be printed on \"%1\": %2.").arg(queue, why));
        if (result.finalStatus == 2)
            status(maintenance ? 3 : 1);
    };
    try {
        if (!ui.hasMainWindow() || !printerVars)
            return result;
        status(2);

        const PrinterVars &record = *printerVars;
        const bool extrac = record.boolean(Keys::extrac);
        const bool amazSpecial = record.boolean(Keys::amazSpecial);
        QString sizeAnswer = QStringLiteral("0");
        if (sizes.size() > 1 && !extrac)
            sizeAnswer = ui.chooseTestLabelSize();

        QString keyword;
        bool keep = false;
        if (extrac || amazSpecial) {
            result.route = TestLabelResult::Document;
            keyword = QStringLiteral("vrnExtrac");
            if (extractionImage.isEmpty() || !QFileInfo::exists(extractionImage)) {
                ui.chooseTestDocument(maintenance);
                if (extractionImage.isEmpty() || !QFileInfo::exists(extractionImage)) {
                    ui.message(QStringLiteral("A test label will not be printed as no PDF was selected."));
                    status(3);
                    return result;
                }
            }
            result.printFile = extractionImage;
            keep = true;
        } else {
            result.route = TestLabelResult::Picture;
            if (sizes.isEmpty())
                throw TestLabelFailure{QStringLiteral("the printer has no label sizes")};
            bool isNumber = false;
            const double chosen = sizeAnswer.toDouble(&isNumber);
            if (!isNumber || !(chosen >= 0) || chosen >= double(sizes.size()) || !sizes.at(int(chosen)))
                throw TestLabelFailure{QStringLiteral("no label size was chosen")};
            const LabelSizeRef size = sizes.at(int(chosen));
            if (QString problem = printerSizeProblem(*size, printerSizeLimits(record)); !problem.isEmpty()) {
                problem.chop(1); // the message adds its own full stop
                throw TestLabelFailure{problem};
            }
            keyword = size->InternalName();
            const QString dpi = record.text(Keys::DPI);
            const int resolution = testLabelResolution(dpi);
            if (resolution <= 0)
                throw TestLabelFailure{QStringLiteral("the printer's resolution \"%1\" is not a number of dots per inch").arg(dpi)};
            const QImage picture = makeTestPicture(size->WidthInches(), size->HeightInches(), resolution, App::therver);
            if (picture.isNull())
                throw TestLabelFailure{QStringLiteral("a label of %1 x %2 inches at %3 dots per inch is too small or "
                                                      "too large for a test picture")
                                           .arg(size->WidthInches())
                                           .arg(size->HeightInches())
                                           .arg(resolution)};

            // The picture goes to the user's own spool folder, which needs no
            // write access to the machine-wide support folder.
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            if (!picture.save(&buffer, "JPEG", 100))
                throw TestLabelFailure{QStringLiteral("the test picture cannot be stored as JPEG")};
            const PrivateFile file = writePrivateFile(QStringLiteral("picTmp.jpg"), jpeg);
            ui.letEventsRun(0);
            if (!file.ok())
                throw TestLabelFailure{file.error};
            result.printFile = file.path;
        }

        const QString title = testLabelTitle(result.printFile, result.route == TestLabelResult::Document);
        result.command = testLabelCommand(queue, keyword, result.printFile, title);
        ui.letEventsRun(10);
        if (!result.printFile.isEmpty() && QFileInfo::exists(result.printFile)) {
            // lpr says no job number: the job is the first after the newest
            // one the queue has now.
            const int newestBefore = newestJobId(queue);
            platform::ToolCall call;
            call.program = QStringLiteral("lpr");
            call.arguments = testLabelArguments(queue, keyword, result.printFile, title);
            call.errorsIntoOutput = true;
            call.keepEventsRunning = true; // the windows go on while the scheduler takes the job
            const platform::ToolResult run = platform::runTool(call);
            result.printed = run.succeeded();
            if (!result.printed) {
                qCWarning(lcQueues) << "test label on" << queue << ": lpr ended with" << run.exitStatus
                                    << run.output.trimmed();
                ui.message(QStringLiteral("The test label could not be sent to the printer \"%1\".\n\n%2")
                               .arg(queue, QueueConfig::explainToolFailure(run.output)));
            } else if (newestBefore >= 0) {
                const JobEnd end = followJob(queue, newestBefore, title,
                                             kTestLabelFollowMs, [&ui](int ms) { ui.letEventsRun(ms); });
                result.refusal = unprintedJob(queue, end);
                result.printed = result.refusal.isEmpty();
                if (end.kind == JobEnd::Waiting)
                    qCInfo(lcQueues) << "test label on" << queue << ": job" << end.jobId << "still waiting:" << end.message;
            }
        }
        ui.letEventsRun(100);
        if (!keep)
            QFile::remove(result.printFile);
        if (!result.refusal.isEmpty()) {
            // It did not print: the wizard's question whether it printed
            // would ask about nothing.
            qCWarning(lcQueues) << "test label on" << queue << "refused:" << result.refusal;
            ui.message(result.refusal);
            status(maintenance ? 3 : 1);
            return result;
        }
        status(maintenance ? 3 : 0);
    } catch (const TestLabelFailure &failure) {
        endWithMessage(failure.why);
    } catch (const std::exception &error) {
        endWithMessage(QString::fromLocal8Bit(error.what()));
    }
    return result;
}

} // namespace UtilityMod
