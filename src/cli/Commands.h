#pragma once

#include <string>
#include <vector>

namespace subvane::cli {

using Args = std::vector<std::string>;

// Each command takes the arguments after its name and returns the process exit status:
// 0 done, 2 an error (explained on stderr). Commands that can partly succeed say so in their usage.
int Get(const Args& args);
int Hash(const Args& args);
int Info(const Args& args);
int Answer(const Args& args);
int Convert(const Args& args);
int Analyze(const Args& args);
int UpdateCheck(const Args& args);
int Upload(const Args& args);
int Integration(const Args& args);
int Correct(const Args& args);

// Thrown for a wrong command line; main prints the message and the command's usage.
struct UsageError {
    std::string message;
};

} // namespace subvane::cli
