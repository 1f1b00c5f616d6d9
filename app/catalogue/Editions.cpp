#include "Editions.h"

#include "App.h"
#include "PrinterModel.h"

#include <iterator>

namespace UtilityMod {

namespace {

// Edition code -> make name and discovery scheme. Four editions ship their
// own build of the network discovery backend; the others keep the scheme
// they have. "Stamps" is the make name of the postage service: the model
// database's make column and the label-size catalogue use the same text.
constexpr Edition kEditions[] = {
    {1, "Vivoz", "zelt"},
    {2, "TSC", "zelt97"},
    {3, "Citizen", nullptr},
    {4, "Datamax", nullptr},
    {5, "ZOV", "zelt94"},
    {6, "Varnholt", nullptr},
    {7, "Honeywell - Intermec", nullptr},
    {8, "Brady", nullptr},
    {9, "Argox", nullptr},
    {10, "Dymo", nullptr},
    {11, "Monarch", nullptr},
    {12, "SATO", nullptr},
    {13, "Godex", nullptr},
    {14, "Stamps", nullptr},
    {15, "CAB", nullptr},
    {16, "Kelvane 5", nullptr},
    {17, "POS Printer", nullptr},
    {18, "Brother", nullptr},
    {19, "Epson Colorworks", "zelt80"},
    {20, "Bixolon/Metapace", nullptr},
    {21, "Wasp", nullptr},
    {22, "Rollo", nullptr},
    {23, "Seiko", nullptr},
    {24, "Munbyn", nullptr},
};

// Makes whose catalogue joins the rows of two makers.
struct JoinedMake {
    const char *make;
    const char *first;
    const char *second;
};
constexpr JoinedMake kJoinedMakes[] = {
    {"Bixolon/Metapace", "Bixolon", "Metapace"},
    {"Honeywell - Intermec", "Honeywell", "Intermec"},
};

// The filters of every edition, installed whatever the edition. The list
// names two of them twice; the installer copies each entry in turn.
constexpr const char *kRasterNames[] = {
    "rastertovarnholtZP",  "rastertovarnholtTsP", "rastertovarnholtCP",    "rastertovarnholtDP",
    "rastertovarnholtTeP", "rastertovarnholtP",   "rastertovarnholtIP",    "rastertovarnholtBP",
    "rastertovarnholtArP", "rastertovarnholtDyP", "rastertovarnholtMoP",   "rastertovarnholtSAP",
    "rastertovarnholtCIP", "rastertovarnholtStP", "rastertovarnholtCaP",   "rastertovarnholtZP",
    "rastertovarnholtEsP", "rastertovarnholtBrP", "rastertovarnholtEpCoP", "rastertovarnholtBiP",
    "rastertovarnholtWaP", "rastertovarnholtRoP", "rastertovarnholtSeiP",  "rastertovarnholtMunP",
    "rastertovarnholtP",
};

std::function<void(const QString &)> &makeLabelWriter()
{
    static std::function<void(const QString &)> writer;
    return writer;
}

} // namespace


const Edition *editionFor(int code)
{
    for (const Edition &edition : kEditions) {
        if (edition.code == code)
            return &edition;
    }
    return nullptr;
}

const Edition *editionForMake(const QString &make)
{
    for (const Edition &edition : kEditions) {
        if (make.compare(QLatin1String(edition.make), Qt::CaseInsensitive) == 0)
            return &edition;
    }
    return nullptr;
}

QStringList catalogueMakes(const QString &make)
{
    for (const JoinedMake &joined : kJoinedMakes) {
        if (make.compare(QLatin1String(joined.make), Qt::CaseInsensitive) == 0)
            return {QLatin1String(joined.first), QLatin1String(joined.second)};
    }
    return {make};
}

QString rasterNameFor(int code)
{
    // Names of filters the installation puts in the Filters folder (the
    // list below): a PPD naming any other file would fail every job.
    return code == kColorWorksEdition ? QStringLiteral("rastertovarnholtEpCoP") : QStringLiteral("rastertovarnholtP");
}

QStringList allRasterNames()
{
    QStringList names;
    for (const char *name : kRasterNames)
        names << QLatin1String(name);
    return names;
}

void setMakeLabelWriter(std::function<void(const QString &)> writer)
{
    makeLabelWriter() = std::move(writer);
}

QStringList allDiscoverySchemes()
{
    QStringList schemes;
    for (const Edition &edition : kEditions)
        if (edition.discoveryScheme && !schemes.contains(QLatin1String(edition.discoveryScheme)))
            schemes << QLatin1String(edition.discoveryScheme);
    return schemes;
}

void SetDriverType()
{
    const int code = App::therver;
    const Edition *edition = editionFor(code);
    if (edition) {
        App::driverType = QLatin1String(edition->make);
        if (edition->discoveryScheme)
            App::zeltver = QLatin1String(edition->discoveryScheme);
    } else {
        App::driverType.clear();
    }
    rasterName = rasterNameFor(code);

    // The make and filter are settled before the label is written: writing it
    // may create the main window, whose start-up reads them.
    if (makeLabelWriter())
        makeLabelWriter()(QStringLiteral("For ") + App::driverType);

    App::rasterNames = allRasterNames().join(QChar(0x00B1));
}

void selectBuildEdition()
{
    App::therver = kBuildEdition;
    SetDriverType();
}

void resetEditionState()
{
    App::driverType = QStringLiteral("Vivoz");
    App::zeltver = QStringLiteral("zelt");
    rasterName = QStringLiteral("rastertovarnholtP");
    App::rasterNames.clear();
    makeLabelWriter() = nullptr;
}

} // namespace UtilityMod
