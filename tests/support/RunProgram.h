#pragma once

#include <chrono>
#include <filesystem>
#include <sstream>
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

// Runs a program with arguments (no shell) and collects its exit code and output. Its standard input
// is `input` (a pipe, so not a terminal; a few kilobytes at most), or empty.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {});

// RunProgram in `workingFolder`.
ProgramResult RunProgramIn(const std::filesystem::path& workingFolder, const std::vector<std::string>& argv);

// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace subvane::test
