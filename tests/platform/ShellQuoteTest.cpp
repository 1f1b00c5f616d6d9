// Hostile values must arrive at a real /bin/sh as one literal word.
#include "ShellQuote.h"
#include "System.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct QuoteCase {
    const char *name;
    const char *value;
};

class ShellQuoteTest : public ::testing::TestWithParam<QuoteCase> {};

const QuoteCase kHostile[] = {
    {"plain", "/Library/Printers/Varnholt/PPDS/Label.ppd"},
    {"blanks", "/Library/Application Support/Varnholt/main.prx"},
    {"single_quote", "it's mine"},
    {"double_quote", "say \"hi\""},
    {"dollar", "$HOME and ${PATH}"},
    {"backticks", "`touch /tmp/pwned-quote-test`"},
    {"command_substitution", "$(touch /tmp/pwned-quote-test)"},
    {"semicolon", "a; rm -rf /tmp/nothing-here"},
    {"newline", "first\nsecond"},
    {"tab_and_cr", "a\tb\rc"},
    {"glob", "*?[a-z]"},
    {"tilde_and_hash", "~root #comment"},
    {"backslashes", "a\\b\\\\c\\"},
    {"leading_dash", "-rf"},
    {"redirects", "<in >out 2>&1 | cat &"},
    {"unicode", "Étiquette 标签"},
    {"empty", ""},
};

// Runs printf '%s' WORD through /bin/sh and returns what arrived.
QString echoThroughShell(const QString &quoted)
{
    const auto result = platform::plainShell(QStringLiteral("printf '%s' ") + quoted);
    EXPECT_EQ(result.exitCode, 0) << quoted.toStdString();
    return result.output;
}

TEST_P(ShellQuoteTest, WordArrivesLiterally)
{
    const QString value = QString::fromUtf8(GetParam().value);
    EXPECT_EQ(echoThroughShell(ShellQuote::word(value)), value);
}

TEST_P(ShellQuoteTest, ShellPathArrivesLiterally)
{
    const QString value = QString::fromUtf8(GetParam().value);
    EXPECT_EQ(echoThroughShell(ShellQuote::shellPath(value)), value);
}

TEST_P(ShellQuoteTest, IsOneWord)
{
    const QString value = QString::fromUtf8(GetParam().value);
    for (const QString &quoted : {ShellQuote::word(value), ShellQuote::shellPath(value)}) {
        const auto r = platform::plainShell(QStringLiteral("set -- ") + quoted + QStringLiteral("; echo $#"));
        EXPECT_EQ(r.output.trimmed(), QStringLiteral("1")) << quoted.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ShellQuoteTest, ::testing::ValuesIn(kHostile),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShellQuote, ShellPathEscapesWithBackslashes)
{
    // Ordinary paths keep the form the command lines have always had.
    EXPECT_EQ(ShellQuote::shellPath("/Library/Application Support/Varnholt/"),
              "/Library/Application\\ Support/Varnholt/");
    EXPECT_EQ(ShellQuote::shellPath("/usr/lib/cups/backend/vusb"), "/usr/lib/cups/backend/vusb");
}

TEST(ShellQuote, ControlCharactersAreFound)
{
    EXPECT_FALSE(ShellQuote::hasControlCharacters("Label Printer 2"));
    EXPECT_TRUE(ShellQuote::hasControlCharacters("Label\nPrinter"));
    EXPECT_TRUE(ShellQuote::hasControlCharacters(QString("a") + QChar(0x7f)));
    EXPECT_TRUE(ShellQuote::hasControlCharacters("tab\there"));
}

TEST(ShellQuote, NothingWasExecuted)
{
    // The substitution rows above would have created this file.
    EXPECT_FALSE(QFile::exists("/tmp/pwned-quote-test"));
}

} // namespace
