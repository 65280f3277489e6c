/*
 * Checks how CLogFile picks a numbered file, gets lines onto disk and behaves when opening fails.
 * Each test makes a TempDir, hands its prefix or an unusable path to open, then asks for the name
 * or reads the file back with readLines. The directory goes when the test ends, so no test sees
 * another's logs.
 */
#include "api/log_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace vardle {
namespace {

using testing::readLines;
using testing::TempDir;

TEST(LogFile, TakesTheFirstFreeNumber) {
    TempDir dir;
    dir.touch("vardle.000");
    dir.touch("vardle.001");
    dir.touch("vardle.002");
    // The gap at 003 tells the first free number from one past the highest: the first log fills
    // it, and the second has to step over 004 to 005.
    dir.touch("vardle.004");
    CLogFile log;
    ASSERT_TRUE(log.open(dir.prefix().c_str()));
    EXPECT_EQ(std::string(log.name()), dir.file("vardle.003"));
    log.write("first line\n");
    // Every line is on disk at once, before the file is closed.
    EXPECT_EQ(readLines(dir.file("vardle.003")), std::vector<std::string>{"first line"});

    CLogFile second;
    ASSERT_TRUE(second.open(dir.prefix().c_str()));
    EXPECT_EQ(std::string(second.name()), dir.file("vardle.005"));
}

TEST(LogFile, EmptyDirectoryMeansTheCurrentOne) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    {
        CLogFile log;
        EXPECT_TRUE(log.open(""));
        EXPECT_EQ(std::string(log.name()), "vardle.000");
    }
    // The current directory belongs to the whole process, so it is put back before TempDir removes
    // the tree under it.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(dir.file("vardle.000")));
}

TEST(LogFile, UnusableDirectoriesLeaveLoggingOff) {
    TempDir dir;
    const std::string longDir = dir.prefix() + std::string(2 * CLogFile::PathSize, 'd') + "/";
    for (const std::string& d : {dir.file("missing/"), longDir}) {
        CLogFile log;
        EXPECT_FALSE(log.open(d.c_str()));
        EXPECT_FALSE(log.isOpen());
        log.write("nowhere\n");
        log.writeFormatted("%s\n", "nowhere");
    }
}

TEST(LogFile, LongLinesAreCutButKeepTheirNewline) {
    TempDir dir;
    CLogFile log;
    ASSERT_TRUE(log.open(dir.prefix().c_str()));
    const std::string name(3 * CLogFile::LineSize, 'n');
    log.writeFormatted("SetParam(Name=%s, Value=%s)\n", name.c_str(), "1");
    log.writeFormatted("%d threads possible\n", 4);
    const auto lines = readLines(log.name());
    ASSERT_EQ(lines.size(), 2u);
    // getline drops the newline, so LineSize - 2 characters plus that newline make LineSize - 1.
    // The cut has to keep room for the newline, or the next line would run on from this one.
    EXPECT_EQ(lines[0].size(), size_t(CLogFile::LineSize - 2));
    EXPECT_EQ(lines[0].rfind("SetParam(Name=nnn", 0), 0u);
    EXPECT_EQ(lines[1], "4 threads possible");
}

} // namespace
} // namespace vardle
