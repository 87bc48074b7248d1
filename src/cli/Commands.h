#pragma once

#include <ostream>
#include <string>
#include <string_view>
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
int Login(const Args& args);
int Logout(const Args& args);
int Stats(const Args& args);
int ReportSubs(const Args& args);
void ReportSubsChoices(std::ostream& out);
int Upload(const Args& args);
int Integration(const Args& args);
int Correct(const Args& args);
int Search(const Args& args);
int Config(const Args& args);
int Watch(const Args& args);

// One row of the command table in main.cpp. The usage line is also what `subvane COMMAND --help`
// prints, what the manual page's paragraph of the command repeats, and what tab completion reads
// (Usage.h): options start with "--" and take the word after them as their value unless a "]"
// closes them; a value "a|b|c" lists its choices; FILE, FILM, NAPISY, PATH, BASE and names with an
// extension (FILE.xml) are files, DIR a folder; "..." repeats the last argument.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(const Args&);
    // More for `subvane COMMAND --help` after the summary, when the command has lists to show.
    void (*details)(std::ostream&) = nullptr;
};

// Thrown for a wrong command line; main prints the message and the command's usage.
struct UsageError {
    std::string message;
};

} // namespace subvane::cli
