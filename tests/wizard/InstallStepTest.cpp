// The install step's rules and its flow over a recording of what it shows
// and runs; the courier list's rows and roads, and its fetch from a help
// folder served over HTTPS on loopback.
#include "App.h"
#include "CourierList.h"
#include "CourierPresets.h"
#include "HelpServer.h"
#include "InstallStep.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "QtGTest.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using UtilityMod::Keys;

using namespace Wizard;
using UtilityMod::PrinterModel;
using UtilityMod::PrinterModelRef;

namespace {

PrinterModelRef modelOf(const QString &name, const QString &notes = QString(), const QStringList &tryLanguages = {})
{
    auto m = std::make_shared<PrinterModel>();
    m->Model = name;
    m->Notes = notes;
    m->TryLanguages = tryLanguages;
    return m;
}

} // namespace

TEST(InstallStep, ConnectionKinds)
{
    const QList<std::pair<QString, int>> table = {
        {"USB", 1}, {"Bonjour", 5}, {"TCP-IP LPR/LPD", 2}, {"TCP-IP IPP", 3}, {"TCP-IP RAW (Jet Direct)", 4},
        {"Network Connected Printer", 2}, {"Vivoz Print Server", 2}, {"SMB", 7},
        // No row for ZSB or Relayon: the USB form, the device URI from Backend.
        {"Vivoz ZSB Series", 1}, {"Relayon Printer", 1}, {"", 1},
        // Letter case aside, as the installer and the wizard's own trial read it.
        {"usb", 1}, {"smb", 7}, {"tcp-ip ipp", 3},
    };
    for (const auto &[connection, kind] : table)
        EXPECT_EQ(connectionKind(connection), kind) << connection.toStdString();
}

TEST(InstallStep, TwoLanguageRuleAndTheTestLabelQuestion)
{
    EXPECT_EQ(QString::fromLatin1(kTwoLanguageNotice).size(), 175);
    const PrinterModelRef plain = modelOf("VX420d - EPL");
    const PrinterModelRef listed = modelOf("LP2844", QString(), {"epl", "zpl"});
    const PrinterModelRef noticed = modelOf("LP2824", kTwoLanguageNotice);
    const PrinterModelRef otherNotes = modelOf("VZ410", QString(kTwoLanguageNotice) + " ");
    EXPECT_FALSE(isTwoLanguage(*plain));
    EXPECT_TRUE(isTwoLanguage(*listed));
    EXPECT_TRUE(isTwoLanguage(*noticed));
    EXPECT_FALSE(isTwoLanguage(*otherNotes));

    EXPECT_TRUE(testLabelStateAsks(0, plain.get()));
    EXPECT_TRUE(testLabelStateAsks(0, otherNotes.get()));
    EXPECT_FALSE(testLabelStateAsks(0, listed.get()));
    EXPECT_FALSE(testLabelStateAsks(0, noticed.get()));
    EXPECT_TRUE(testLabelStateAsks(1, listed.get()));
    EXPECT_TRUE(testLabelStateAsks(0, nullptr));

    EXPECT_EQ(switchedLanguage("E", {"epl", "zpl"}), "Z");
    EXPECT_EQ(switchedLanguage("Z", {"ZPL", "epl"}), "E");
    EXPECT_EQ(switchedLanguage("E", {"dpl"}), "E");
    EXPECT_EQ(switchedLanguage("E", {}), "E");
}

TEST(InstallStep, TheImportedRecordsOwnModelIsInstalled)
{
    const PrinterModelRef earlierRow = modelOf("VX420d - EPL");
    const PrinterModelRef current = modelOf("LP2844", kTwoLanguageNotice);
    const PrinterModelRef listed = modelOf("VQ520");
    const QList<PrinterModelRef> catalogue = {earlierRow, modelOf("LP2844"), listed};
    EXPECT_EQ(pickInstallModel("VX420d - EPL", earlierRow, current, catalogue), earlierRow);
    EXPECT_EQ(pickInstallModel("lp2844", earlierRow, current, catalogue), current);
    EXPECT_EQ(pickInstallModel("VQ520", earlierRow, nullptr, catalogue), listed);
    EXPECT_EQ(pickInstallModel("Gone 1", earlierRow, current, catalogue), earlierRow);
    EXPECT_EQ(pickInstallModel("Gone 1", nullptr, current, catalogue), current);
    EXPECT_EQ(pickInstallModel("Gone 1", nullptr, nullptr, catalogue), nullptr);
}

// --- the flow over a recording ------------------------------------------------

struct FlowCase {
    const char *name;
    QStringList tryLanguages;
    QString notes;
    QString startLanguage;
    QString connection;
    int triesBefore;
    QList<bool> installs;   // the outcome of each attempt in turn
    bool labelSent;
    QString answer;         // of the "had text" question
    bool ppdWritten;
    // expected
    QStringList notesShown;
    QList<int> kinds;
    QStringList languages;  // Language at each PPD
    bool asked;
    QList<int> statuses;
    int triesAfter;
    bool backOnInstallPage;
    QString languageAfter;
};

void PrintTo(const FlowCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstallFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(InstallFlow, Runs)
{
    const FlowCase &c = GetParam();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    record.setValue(Keys::Connection, c.connection);
    record.setValue(Keys::Language, c.startLanguage);
    const PrinterModelRef model = modelOf("M", c.notes, c.tryLanguages);

    QStringList log, notes;
    QList<int> kinds, statuses;
    int attempt = 0;
    bool back = false;
    InstallStepOps ops;
    ops.showNotes = [&](const QString &n) { notes << n; log << "notes"; };
    ops.makePpd = [&] { log << "ppd:" + record.text(Keys::Language); return c.ppdWritten; };
    ops.install = [&](int kind) {
        kinds << kind;
        log << "install";
        const bool ok = c.installs.value(attempt++, true);
        return InstallAttempt{ok, ok && c.labelSent};
    };
    ops.hideBusy = [&] { log << "hideBusy"; };
    ops.ask = [&](const QString &q) { EXPECT_EQ(q, kHadTextQuestion); log << "ask"; return c.answer; };
    ops.status = [&](int s) { statuses << s; };
    ops.secondAttemptBegins = [&] { log << "busy"; };
    ops.backToInstallPage = [&] { back = true; };

    int tries = c.triesBefore;
    const InstallStepResult result = runInstallStep(record, *model, tries, ops);
    EXPECT_EQ(notes, c.notesShown) << log.join(",").toStdString();
    EXPECT_EQ(kinds, c.kinds) << log.join(",").toStdString();
    EXPECT_EQ(result.languages, c.languages) << log.join(",").toStdString();
    EXPECT_EQ(result.asked, c.asked);
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(tries, c.triesAfter);
    EXPECT_EQ(back, c.backOnInstallPage);
    EXPECT_EQ(result.failed, c.backOnInstallPage);
    EXPECT_EQ(record.text(Keys::Language), c.languageAfter);
    // The busy window goes before the question and before the second PPD.
    if (result.attempts == 2) {
        EXPECT_LT(log.lastIndexOf("hideBusy"), log.lastIndexOf(QRegularExpression("ppd:.*")));
    }
}

const QStringList kEplZpl = {"epl", "zpl"};
const QStringList kZplEpl = {"zpl", "epl"};
const QString kNotice = QString::fromLatin1(kTwoLanguageNotice);

INSTANTIATE_TEST_SUITE_P(
    Table, InstallFlow,
    ::testing::Values(
        FlowCase{"SingleNoNotes", {}, "", "E", "TCP-IP RAW (Jet Direct)", 0, {true}, true, "", true,
                 {}, {4}, {"E"}, false, {}, 0, false, "E"},
        FlowCase{"SingleNotesShown", {}, "Load labels first.", "Z", "SMB", 0, {true}, true, "", true,
                 {"Load labels first."}, {7}, {"Z"}, false, {}, 0, false, "Z"},
        FlowCase{"SingleStaleTriesReset", {}, "", "E", "USB", 1, {true}, true, "", true,
                 {}, {1}, {"E"}, false, {}, 0, false, "E"},
        FlowCase{"SingleInstallFails", {}, "", "E", "TCP-IP IPP", 0, {false}, false, "", true,
                 {}, {3}, {"E"}, false, {}, 0, true, "E"},
        FlowCase{"SinglePpdFails", {}, "", "E", "USB", 0, {true}, true, "", false,
                 {}, {}, {"E"}, false, {}, 0, true, "E"},
        FlowCase{"TwoYes", kEplZpl, kNotice, "E", "TCP-IP LPR/LPD", 0, {true}, true, "yes", true,
                 {kNotice}, {2}, {"E"}, true, {1}, 0, false, "E"},
        FlowCase{"TwoClosedOtherwise", kEplZpl, kNotice, "E", "USB", 0, {true}, true, "", true,
                 {kNotice}, {1}, {"E"}, true, {1}, 0, false, "E"},
        FlowCase{"TwoNoEpl", kEplZpl, kNotice, "E", "Vivoz ZSB Series", 0, {true, true}, true, "no", true,
                 {kNotice}, {1, 1}, {"E", "Z"}, true, {}, 1, false, "Z"},
        FlowCase{"TwoNoZpl", kZplEpl, "", "Z", "Network Connected Printer", 0, {true, true}, true, "no", true,
                 {""}, {2, 2}, {"Z", "E"}, true, {}, 1, false, "E"},
        FlowCase{"NoticeOnlyNoKeepsLanguage", {}, kNotice, "E", "Relayon Printer", 0, {true, true}, true, "no", true,
                 {kNotice}, {1, 1}, {"E", "E"}, true, {}, 1, false, "E"},
        FlowCase{"TwoFirstFailsNotAsked", kEplZpl, kNotice, "E", "USB", 0, {false}, false, "no", true,
                 {kNotice}, {1}, {"E"}, false, {}, 0, true, "E"},
        FlowCase{"TwoNoLabelNotAsked", kEplZpl, kNotice, "E", "Bonjour", 0, {true}, false, "no", true,
                 {kNotice}, {5}, {"E"}, false, {}, 0, false, "E"},
        FlowCase{"TwoSecondFails", kEplZpl, kNotice, "E", "USB", 0, {true, false}, true, "no", true,
                 {kNotice}, {1, 1}, {"E", "Z"}, true, {}, 0, true, "Z"}),
    [](const ::testing::TestParamInfo<FlowCase> &info) { return std::string(info.param.name); });

// --- the courier list ----------------------------------------------------------

namespace {

QStringList captions(const QList<CourierRow> &rows)
{
    QStringList out;
    for (const CourierRow &row : rows)
        out << row.caption;
    return out;
}

QStringList tags(const QList<CourierRow> &rows)
{
    QStringList out;
    for (const CourierRow &row : rows)
        out << (row.hasTag ? row.tag : QStringLiteral("<none>"));
    return out;
}

} // namespace

TEST(CourierList, Rows)
{
    struct Case {
        const char *name;
        QString text;
        QStringList captions;
        QStringList tags;
    };
    const QString prompt = kCourierPrompt, other = kOtherWebsite;
    const QList<Case> cases = {
        {"empty: the built-in rows", "",
         {prompt, "UPS Website", "eBay Shipping", "DPD Website", "Fedex Website", "USPS Website", other},
         {"<none>", "upsi.html", "ebayi.html", "dpdi.html", "fedexi.html", "uspsi.html", "<none>"}},
        {"two lines", "UPS|ups.html|a|ups.txt|ups.pdf|x\nDPD|dpd.html|m",
         {prompt, "UPS", "DPD", other}, {"<none>", "ups.html|a|ups.txt|ups.pdf|x", "dpd.html|m|||", "<none>"}},
        {"final LF", "DPD|dpd.html|m\n", {prompt, "DPD", "", other}, {"<none>", "dpd.html|m|||", "||||", "<none>"}},
        {"no bar", "Just a caption", {prompt, "Just a caption", other}, {"<none>", "||||", "<none>"}},
        {"seventh field dropped", "A|p.html|n|q|r|s|t", {prompt, "A", other}, {"<none>", "p.html|n|q|r|s", "<none>"}},
        {"CRLF", "DPD|dpd.html|m\r\nEVRi|evri.html|a|e.txt|e.pdf|\r\n",
         {prompt, "DPD", "EVRi", "", other}, {"<none>", "dpd.html|m|||", "evri.html|a|e.txt|e.pdf|", "||||", "<none>"}},
        {"hostile file names emptied",
         "A|../../etc/passwd|a|x/y|..\nB|@evil.example|a|ok.txt|lab\x01.pdf\nC|a\\b|m|.|..",
         {prompt, "A", "B", "C", other},
         {"<none>", "|a|||", "@evil.example|a|ok.txt||", "|m|||", "<none>"}},
    };
    for (const Case &c : cases) {
        const QList<CourierRow> rows = courierRows(c.text);
        EXPECT_EQ(captions(rows), c.captions) << c.name;
        EXPECT_EQ(tags(rows), c.tags) << c.name;
    }
}

TEST(CourierList, Roads)
{
    struct Case {
        QString row;
        QString tag;
        CourierRoute route;
    };
    const QList<Case> cases = {
        {kCourierPrompt, "", CourierRoute::Prompt}, {"choose website or label type here", "", CourierRoute::Prompt},
        {"UPS Website", "upsi.html", CourierRoute::Manual}, {kOtherWebsite, "", CourierRoute::Manual},
        {"X", "p|m|||", CourierRoute::Manual}, {"X", "p|M|||", CourierRoute::Manual},
        {"X", "||||", CourierRoute::Manual}, {"X", "p|a|q|r|", CourierRoute::Automatic},
        {"X", "p|A|q|r|", CourierRoute::Automatic}, {"X", "p|n|||", CourierRoute::Off},
        {"X", "p|x|||", CourierRoute::Off}, {"X", "p|mm|||", CourierRoute::Off},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(courierRoute(c.row, c.tag)), int(c.route)) << c.row.toStdString() << " " << c.tag.toStdString();
}

TEST(CourierList, HelpFolderAddresses)
{
    EXPECT_EQ(helpFolderFile("https://help.example/cardovel/", "helplist.html").toString(),
              "https://help.example/cardovel/helplist.html");
    // The name stays a name in the folder, whatever it holds.
    EXPECT_EQ(helpFolderFile("https://help.example/c/", "@evil.example").toString(QUrl::FullyEncoded),
              "https://help.example/c/%40evil.example");
    EXPECT_EQ(helpFolderFile("https://help.example/c/", "a b?.html").toString(QUrl::FullyEncoded),
              "https://help.example/c/a%20b%3F.html");
    for (const char *folder : {"", "http://help.example/c/", "https://help.example/c", "ftp://help.example/c/",
                               "https:///c/", "https://user@help.example/c/"})
        EXPECT_FALSE(helpFolderFile(folder, "helplist.html").isValid()) << folder;
    for (const char *name : {"", "..", ".", "a/b", "a\\b", "x\n"})
        EXPECT_FALSE(helpFolderFile("https://help.example/c/", name).isValid()) << name;
    // A refused folder is named in the log without its user part.
    QString why;
    EXPECT_FALSE(helpFolderFile("http://user:secret@help.example/c/", "helplist.html", &why).isValid());
    EXPECT_TRUE(why.contains("help.example/c/")) << why.toStdString();
    EXPECT_FALSE(why.contains("secret")) << why.toStdString();
}

class CourierFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certs.make()) << "openssl could not make the test certificates";
        server = std::make_unique<HelpServer>(certs);
        Extraction::HelpFetch::setTrustedCertificates({certs.authority});
        Extraction::HelpFetch::setTimeoutMs(1500);
    }
    void TearDown() override
    {
        Extraction::HelpFetch::setTrustedCertificates({});
        Extraction::HelpFetch::setTimeoutMs(30000);
    }
    // Runs one fetch to its end; the text it gave.
    QString fetch(const QString &folder, bool *requested = nullptr)
    {
        CourierListFetch f;
        QSignalSpy done(&f, &CourierListFetch::finished);
        const bool started = f.start(folder);
        if (requested)
            *requested = started;
        if (done.isEmpty()) {
            EXPECT_TRUE(done.wait(10000));
        }
        return done.isEmpty() ? QStringLiteral("<none>") : done.first().first().toString();
    }
    TestCertificates certs;
    std::unique_ptr<HelpServer> server;
};

TEST_F(CourierFetch, OnlyATwoHundredReplyIsTheList)
{
    server->files["/help/helplist.html"] = "UPS|ups.html|a|ups.txt|ups.pdf|\nDPD|dpd.html|m";
    EXPECT_EQ(fetch(server->folder()), "UPS|ups.html|a|ups.txt|ups.pdf|\nDPD|dpd.html|m");
    EXPECT_EQ(server->log, QList<QByteArray>{"/help/helplist.html"});

    server->files.clear(); // 404 with a body
    EXPECT_EQ(fetch(server->folder()), "");
    server->files["/help/helplist.html"] = "";
    EXPECT_EQ(fetch(server->folder()), "");
    EXPECT_EQ(courierRows(QString()).size(), 7);
}

TEST_F(CourierFetch, UntrustedCertificateAndRefusedFoldersGiveNothing)
{
    server->files["/help/helplist.html"] = "UPS|ups.html|m";
    Extraction::HelpFetch::setTrustedCertificates({});
    EXPECT_EQ(fetch(server->folder()), ""); // the system does not know the test authority
    Extraction::HelpFetch::setTrustedCertificates({certs.authority});
    bool requested = true;
    QString plain = server->folder();
    plain.replace("https:", "http:");
    EXPECT_EQ(fetch(plain, &requested), "");
    EXPECT_FALSE(requested);
    EXPECT_EQ(fetch("", &requested), "");
    EXPECT_FALSE(requested);
    // The handshake failed before any request was sent.
    EXPECT_TRUE(server->log.isEmpty());
}

TEST_F(CourierFetch, ASilentServerTimesOut)
{
    server->silent = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fetch(server->folder()), "");
    EXPECT_EQ(server->log.size(), 1);
    EXPECT_LT(clock.elapsed(), 9000);
}
