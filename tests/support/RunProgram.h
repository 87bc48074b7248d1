#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace subvane::test {

struct ProgramResult {
    int exitCode = -1; // -1 when the program had to be killed at the deadline
    std::string out;
    std::string err;
};

// A program that runs longer than this is taken for hung: it is killed and its result fails.
inline constexpr std::chrono::seconds kProgramDeadline{120};

// Runs a program with arguments (no shell), in `workingFolder` when one is given, and collects its
// exit code and output.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::filesystem::path& workingFolder = {});

} // namespace subvane::test
