// The help view's navigation filter and the help page addresses: origins
// compared whole, never by prefix or containment.
#include "HelpNavigation.h"

#include <gtest/gtest.h>

using HelpNavigation::Decision;

namespace {

const QList<QUrl> kMaker = {QUrl(QStringLiteral("https://help.maker.example/")),
                            QUrl(QStringLiteral("https://www.maker-group.example"))};

struct NavRow {
    const char *name;
    const char *url;
    Decision decision;
};
class NavigationTest : public ::testing::TestWithParam<NavRow> {};
TEST_P(NavigationTest, Rows)
{
    EXPECT_EQ(HelpNavigation::decide(QUrl(QString::fromLatin1(GetParam().url)), kMaker), GetParam().decision);
}
const NavRow kRows[] = {
    {"makerPage", "https://help.maker.example/upsi.html", Decision::Load},
    {"makerRoot", "https://help.maker.example/", Decision::Load},
    {"secondOrigin", "https://www.maker-group.example/about", Decision::Load},
    {"hostCaseIgnored", "https://HELP.Maker.Example/ebayi.html", Decision::Load},
    {"defaultPortWritten", "https://help.maker.example:443/x.html", Decision::Load},
    {"makerPdf", "https://help.maker.example/guide.pdf", Decision::OpenInBrowser},
    {"makerPdfUpperCase", "https://help.maker.example/GUIDE.PDF", Decision::OpenInBrowser},
    {"pdfWithQueryLoads", "https://help.maker.example/guide.pdf?x=1", Decision::Load},
    {"otherSite", "https://evil.test/", Decision::Refuse},
    {"otherSitePdf", "https://evil.test/guide.pdf", Decision::Refuse},
    {"makerInQuery", "https://evil.test/?next=https://help.maker.example/", Decision::Refuse},
    {"makerInPath", "https://evil.test/help.maker.example/", Decision::Refuse},
    {"suffixTrick", "https://help.maker.example.evil.test/", Decision::Refuse},
    {"prefixTrick", "https://evilhelp.maker.example/", Decision::Refuse},
    {"userinfoTrick", "https://help.maker.example@evil.test/", Decision::Refuse},
    {"userinfoOnMaker", "https://user:pw@help.maker.example/", Decision::Refuse},
    {"otherPort", "https://help.maker.example:8443/", Decision::Refuse},
    {"plainHttp", "http://help.maker.example/upsi.html", Decision::Refuse},
    {"fileScheme", "file:///etc/passwd", Decision::Refuse},
    {"dataScheme", "data:text/html,hi", Decision::Refuse},
};
INSTANTIATE_TEST_SUITE_P(Rows, NavigationTest, ::testing::ValuesIn(kRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HelpPage, OneSegmentUnderTheFolder)
{
    const QString folder = QStringLiteral("https://help.maker.example/help/");
    EXPECT_EQ(HelpNavigation::helpPage(folder, QStringLiteral("upsi.html")).toString(),
              QStringLiteral("https://help.maker.example/help/upsi.html"));
    EXPECT_EQ(HelpNavigation::helpPage(folder, QString()).toString(), folder);
    // Percent-encoded, so a colon or a space stays in the segment.
    EXPECT_EQ(HelpNavigation::helpPage(folder, QStringLiteral("a b:c.html")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://help.maker.example/help/a%20b%3Ac.html"));
    for (const char *bad : {"@evil.example/x", "../x.html", "..", "a\\b", "x\r\ny", "/abs"})
        EXPECT_TRUE(HelpNavigation::helpPage(folder, QString::fromLatin1(bad)).isEmpty()) << bad;
    // A folder that is not https or lacks its final "/" gives nothing.
    EXPECT_TRUE(HelpNavigation::helpPage(QStringLiteral("https://help.maker.example/help"), "x.html").isEmpty());
    EXPECT_TRUE(HelpNavigation::helpPage(QStringLiteral("http://help.maker.example/help/"), "x.html").isEmpty());
    EXPECT_TRUE(HelpNavigation::helpPage(QString(), "x.html").isEmpty());
}

} // namespace
