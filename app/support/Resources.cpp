#include "Resources.h"

#include "Paths.h"

#include <QFile>

namespace UtilityMod {

namespace {
QString mreasourcesLoc;
}

QString reasourcesLoc()
{
    if (mreasourcesLoc.isEmpty())
        mreasourcesLoc = platform::Paths::instance().resourcesFolder();
    return mreasourcesLoc;
}

void resetResourcesCache()
{
    mreasourcesLoc.clear();
}

} // namespace UtilityMod

namespace {

struct TemplateCache {
    QString permaText;
    bool loaded = false;

    // Read once per run, whether or not the first attempt finds the file;
    // the text is kept exactly as read, line ends and all.
    QString get(const QString &fileName)
    {
        if (loaded)
            return permaText;
        loaded = true;
        const QString folder = platform::Paths::instance().resourcesFolder();
        if (folder.isEmpty())
            return permaText;
        QFile file(folder + fileName);
        if (!file.open(QIODevice::ReadOnly))
            return permaText;
        permaText = QString::fromUtf8(file.readAll());
        return permaText;
    }
};

TemplateCache zplCache;
TemplateCache pdfCache;

} // namespace

namespace _x_zpl {
QString zpl()
{
    return zplCache.get(QStringLiteral("zpl.ppd"));
}
void resetCache()
{
    zplCache = TemplateCache();
}
} // namespace _x_zpl

namespace _x_pdf {
QString pdf()
{
    return pdfCache.get(QStringLiteral("pdf.ppd"));
}
void resetCache()
{
    pdfCache = TemplateCache();
}
} // namespace _x_pdf
