// A fresh directory under the system's temporary directory, removed with its contents.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vardle::testing {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vardle-test-XXXXXX");
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer
        // ending in a null byte.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) path = name.data();
        EXPECT_FALSE(path.empty()) << "no temporary directory";
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing a filesystem error,
        // which would end the program if it left a destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    // Two copies would share one path, and the first destroyed would delete the other's files.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory as a log prefix, with its separator.
    std::string prefix() const { return path + "/"; }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void touch(const std::string& name) const { std::ofstream(file(name)) << "old log\n"; }

    std::string path;
};

// Lines come back without their newlines. A last line with no newline still counts, and a file
// that cannot be opened gives an empty vector.
inline std::vector<std::string> readLines(const std::string& fileName) {
    std::vector<std::string> lines;
    std::ifstream in(fileName);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace vardle::testing
