// Hostile values must arrive at a real /bin/sh as one literal word.
#include "ShellQuote.h"
#include "ToolRun.h"

#include <QFile>
#include <QTemporaryDir>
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

// Runs the line with /bin/sh -c.
platform::ToolResult plainShell(const QString &commandLine)
{
    return platform::runTool({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine}});
}

// Runs printf '%s' WORD through /bin/sh and returns what arrived.
QString echoThroughShell(const QString &quoted)
{
    const auto result = plainShell(QStringLiteral("printf '%s' ") + quoted);
    EXPECT_EQ(result.exitStatus, 0) << quoted.toStdString();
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
        const auto r = plainShell(QStringLiteral("set -- ") + quoted + QStringLiteral("; echo $#"));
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

// Half of a surrogate pair has no UTF-8 form: turned into bytes it becomes
// "?", which an unquoted shell word takes as a wildcard. A remove of
// "<folder>/a" + half a pair once matched every one-letter-longer name.
TEST(ShellQuote, HalfSurrogatesNeverReachAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"ab", "ac", "ad"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char *name;
        QString text;
    } rows[] = {
        {"high_alone", QStringLiteral("a") + QChar(0xD800)},
        {"low_alone", QStringLiteral("a") + QChar(0xDC00)},
        {"pair_reversed", QStringLiteral("a") + QChar(0xDC00) + QChar(0xD800)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.path() + QLatin1Char('/') + row.text;
        EXPECT_FALSE(ShellQuote::isValidText(path));
        // Quoted, whatever the half becomes is taken literally.
        EXPECT_TRUE(ShellQuote::shellPath(path).contains(QLatin1Char('\'') + row.text.right(1)));
        const auto removed = plainShell(QStringLiteral("rm -f ") + ShellQuote::shellPath(path));
        EXPECT_EQ(removed.exitStatus, -1); // refused: not run
    }
    for (const char *name : {"ab", "ac", "ad"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(ShellQuote::invalidTextMessage(QStringLiteral("path")).isEmpty());

    // A whole pair (an emoji) is valid and arrives as itself.
    const QString emoji = QStringLiteral("label \U0001F3F7");
    EXPECT_TRUE(ShellQuote::isValidText(emoji));
    EXPECT_EQ(echoThroughShell(ShellQuote::shellPath(emoji)), emoji);
}

TEST(ShellQuote, NothingWasExecuted)
{
    // The substitution rows above would have created this file.
    EXPECT_FALSE(QFile::exists("/tmp/pwned-quote-test"));
}

} // namespace
