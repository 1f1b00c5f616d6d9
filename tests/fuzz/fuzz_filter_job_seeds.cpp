// Writes the seeds of fuzz_filter_job into a folder: a 2 x 1 in ZPL queue
// printing the marked-up shipping label (annotations, form fields, optional
// content), an extraction queue cutting a 2 x 1 in area from two pages of
// forms drawn in forms, and a dithering EPL queue with nested soft masks.
// The PDFs are written with libqpdf (tests/filter/TestPdfs.h).
//     fuzz_filter_job_seeds FOLDER
#include "FilterJobInput.h"
#include "TestPdfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

std::string pdfOf(bool (*write)(const QString &), QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("seed.pdf"));
    QFile file(path);
    if (!write(path) || !file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

const char kQueue[] = "vrnLanguage=Z\nvrnHeadWidth=4\nvrnPrintOffset=0,0\nvrnMediaSensing=0\nvrnDitherMode=0\n"
                      "vrnThermalTransfer=0\nDefaultResolution=203dpi\n*Resolution=203dpi\n+Resolution=203dpi\n"
                      "*PageSize=w144h72\n@w144h72=144,72\n@w288h432=288,432\n*vpTemp=7\n+vpTemp=0,7,15\n";
const char kRecipe[] = "vrnExtractionRotation=90\nvrnExtractionTop=500\nvrnExtractionLeft=700\nvrnExtractionScale=50\n"
                       "vrnExtractionWidth=2540\nvrnExtractionHeight=5080\nvrnCropLeft=0\nvrnCropTop=0\n"
                       "vrnCropWidth=2540\nvrnCropHeight=5080\nvrnRepeatAcross=2\nvrnRepeatDown=1\n"
                       "vrnRepeatHOffset=100\nvrnRepeatVOffset=0\nvrnSecondPageAdjust=0.00001\nvrnOverCount=1\n"
                       "vrnOverTop=100|\nvrnOverLeft=100|\nvrnOverWidth=500|\nvrnOverHeight=500|\nvrnOverToTop=0|\n"
                       "vrnOverToLeft=0|\n*vpExtrac=Off\n+vpExtrac=On,Off\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_filter_job_seeds FOLDER\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    struct Seed {
        const char *name;
        std::string settings, options, pdf;
    } seeds[] = {
        {"ordinary", kQueue, "", pdfOf([](const QString &p) { return testpdf::writeMarkedUpLabel(p, "SHIP4521"); }, dir)},
        {"extraction", std::string(kQueue) + kRecipe, "vpExtrac=On copies=2",
         pdfOf([](const QString &p) { return testpdf::writeFormsInForms(p, 6); }, dir)},
        {"dithered-epl", std::string(kQueue) + "vrnLanguage=E\nvrnDitherMode=1\n", "PageSize=w144h72 vpTemp=15",
         pdfOf([](const QString &p) { return testpdf::writeNestedSoftMasks(p, 8, 144, 72); }, dir)},
    };
    for (const Seed &seed : seeds) {
        if (seed.pdf.empty())
            return 1;
        QFile out(folder + QLatin1Char('/') + QLatin1String(seed.name));
        const std::string bytes = fuzz::joinFilterJob(seed.settings, seed.options, seed.pdf);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return 1;
    }
    return 0;
}
