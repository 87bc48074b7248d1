#pragma once

#include <string>
#include <vector>

namespace subvane::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell) and collects its exit code and output.
ProgramResult RunProgram(const std::vector<std::string>& argv);

} // namespace subvane::test
