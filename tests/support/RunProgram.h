#pragma once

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

} // namespace subvane::test
