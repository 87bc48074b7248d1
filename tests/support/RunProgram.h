#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace subvane::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell) and collects its exit code and output. Its standard input
// is `input` (a pipe, so not a terminal; a few kilobytes at most), or empty.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {});

// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace subvane::test
