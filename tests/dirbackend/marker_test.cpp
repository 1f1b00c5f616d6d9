// The job copy's marker line: inserted after the job's first line, with that
// line's own line end.

#include "jobhandoff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Runs copyWithMarker over real files in a temporary folder.
std::string copyThrough(const std::string &job)
{
    char inPath[] = "/tmp/zelt-marker-in-XXXXXX";
    char outPath[] = "/tmp/zelt-marker-out-XXXXXX";
    const int in = mkstemp(inPath);
    const int out = mkstemp(outPath);
    EXPECT_EQ(write(in, job.data(), job.size()), ssize_t(job.size()));
    lseek(in, 0, SEEK_SET);
    EXPECT_TRUE(zelt::copyWithMarker(in, out));
    std::string result;
    lseek(out, 0, SEEK_SET);
    char buf[8192];
    ssize_t n;
    while ((n = read(out, buf, sizeof buf)) > 0)
        result.append(buf, size_t(n));
    close(in);
    close(out);
    unlink(inPath);
    unlink(outPath);
    return result;
}

struct MarkerCase {
    const char *name;
    std::string job;
    std::string copy;
};

std::ostream &operator<<(std::ostream &os, const MarkerCase &c) { return os << c.name; }

class Marker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Marker, InsertedAfterFirstLine)
{
    EXPECT_EQ(copyThrough(GetParam().job), GetParam().copy);
}

const std::string kPdf = "%PDF-1.7\r\n%\xe2\xe3\xcf\xd3\r\n1 0 obj\r\n";
const std::string kBig = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i)
        s += char(i * 7);
    return s + s + s;  // 9000 bytes, past two 4096-byte blocks
}();

INSTANTIATE_TEST_SUITE_P(
    Jobs, Marker,
    ::testing::Values(
        MarkerCase{"CrLf", kPdf, "%PDF-1.7\r\n%%%%{}\r\n" + kPdf.substr(10)},
        MarkerCase{"Lf", "%PDF-1.4\nrest\n", "%PDF-1.4\n%%%%{}\nrest\n"},
        MarkerCase{"LoneCr", "%!PS\rshowpage\r", "%!PS\r%%%%{}\rshowpage\r"},
        // An LF at byte 9 and a CR LF at bytes 15-16: the CR LF pair wins.
        MarkerCase{"CrLfWinsOverEarlierLf", "123456789\n12345\r\nabc",
                   "123456789\n12345\r\n%%%%{}\r\nabc"},
        MarkerCase{"LfWinsOverEarlierCr", "ab\rcd\nef", "ab\rcd\n%%%%{}\nef"},
        MarkerCase{"TwelveBytesEndingInLf", "hello world\n", "hello world\n%%%%{}\n"},
        // The line end is looked for in the first 20 bytes only.
        MarkerCase{"LineEndPastHead", std::string(20, 'a') + "\nb", std::string(20, 'a') + "\nb"},
        MarkerCase{"LineEndAtLastHeadByte", std::string(19, 'a') + "\nb",
                   std::string(19, 'a') + "\n%%%%{}\nb"},
        MarkerCase{"CrAtHeadEndWithLfBeyond", std::string(19, 'a') + "\r\nb",
                   std::string(19, 'a') + "\r%%%%{}\r\nb"},
        MarkerCase{"ZeroByteBeforeLineEnd", std::string("ab\0cd\nef", 8),
                   std::string("ab\0cd\nef", 8)},
        MarkerCase{"LineEndBeforeZeroByte", std::string("ab\ncd\0ef", 8),
                   std::string("ab\n%%%%{}\ncd\0ef", 15)},
        MarkerCase{"Empty", "", ""},
        MarkerCase{"BinaryWithoutLineEnd", kBig.substr(1, 5) + std::string(30, 'z'),
                   kBig.substr(1, 5) + std::string(30, 'z')},
        MarkerCase{"LargerThanABlock", "%PDF-1.4\n" + kBig, "%PDF-1.4\n%%%%{}\n" + kBig}),
    [](const ::testing::TestParamInfo<MarkerCase> &info) { return std::string(info.param.name); });

// A pipe may hand the head over a byte at a time (a job on standard input
// behind a filter); the line end must still be found in the whole head.
TEST(MarkerFromPipe, HeadArrivingInPieces)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string job = "0123456789ab\r\nrest of the job";
    std::thread writer([&] {
        for (char c : job) {
            EXPECT_EQ(write(fds[1], &c, 1), 1);
            usleep(1000);
        }
        close(fds[1]);
    });
    char outPath[] = "/tmp/zelt-marker-pipe-XXXXXX";
    const int out = mkstemp(outPath);
    zelt::copyWithMarker(fds[0], out);
    writer.join();
    close(fds[0]);
    std::string result(256, '\0');
    result.resize(size_t(pread(out, &result[0], result.size(), 0)));
    close(out);
    unlink(outPath);
    EXPECT_EQ(result, "0123456789ab\r\n%%%%{}\r\nrest of the job");
}

TEST(SchemeCheck, OnlyUriSchemesNameABackend)
{
    EXPECT_TRUE(zelt::isValidScheme("ipp"));
    EXPECT_TRUE(zelt::isValidScheme("x-foo+bar.1"));
    EXPECT_FALSE(zelt::isValidScheme(""));
    EXPECT_FALSE(zelt::isValidScheme("../../bin/sh"));
    EXPECT_FALSE(zelt::isValidScheme("a/b"));
    EXPECT_FALSE(zelt::isValidScheme("1pp"));
}

} // namespace
