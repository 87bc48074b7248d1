// What `subvane --help`, `subvane COMMAND --help` and `subvane --version` print, and that the manual
// pages say the same.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::RunProgram;

// A manual page's scdoc source as the reader sees it: bold and underline marks taken out.
std::vector<std::string> ManualPage(const std::string& name) {
    const std::string source = test::ReadFile(fs::path(SUBVANE_MANUAL_PAGES) / (name + ".1.scd"));
    std::string plain;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\\' && i + 1 < source.size())
            plain += source[++i];
        else if (source[i] != '*' && source[i] != '_')
            plain += source[i];
    }
    return Lines(plain);
}

// The lines under the heading "# NAME" up to the next heading.
std::vector<std::string> Section(const std::vector<std::string>& page, const std::string& name) {
    auto begin = std::ranges::find(page, "# " + name);
    auto end = std::find_if(begin == page.end() ? begin : begin + 1, page.end(),
                            [](const std::string& line) { return line.starts_with("# "); });
    return {begin, end};
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::ranges::find(lines, line) != lines.end();
}

struct Listed {
    std::string name;
    std::string usage;
    std::string summary;
};

// The commands `subvane --help` lists: a usage line indented by two, its summary by six.
std::vector<Listed> ListedCommands(const std::string& help) {
    std::vector<Listed> commands;
    const auto lines = Lines(help);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].starts_with("  ") && lines[i][2] != ' ' && lines[i + 1].starts_with("      ")) {
            std::string usage = lines[i].substr(2);
            commands.push_back({usage.substr(0, usage.find(' ')), usage, lines[i + 1].substr(6)});
        }
    return commands;
}

std::set<std::string> OptionsIn(const std::string& text) {
    static const std::regex option("--[a-z][a-z-]*");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

TEST(Help, VersionAndOverview) {
    auto version = RunProgram({SUBVANE_CLI, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "subvane " SUBVANE_VERSION "\n");

    auto help = RunProgram({SUBVANE_CLI, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_GE(ListedCommands(help.out).size(), 7u) << help.out;
    auto bare = RunProgram({SUBVANE_CLI});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err, help.out); // the overview goes to stderr when no command was given
}

TEST(Help, EveryCommandExplainsItselfAsItsManualPageParagraphDoes) {
    const auto manual = Section(ManualPage("subvane"), "POLECENIA");
    ASSERT_FALSE(manual.empty());
    const auto commands = ListedCommands(RunProgram({SUBVANE_CLI, "--help"}).out);
    std::set<std::string> names;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        names.insert(command.name);
        auto help = RunProgram({SUBVANE_CLI, command.name, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.err.empty()) << help.err;
        const auto lines = Lines(help.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Użycie: subvane " + command.usage);
        EXPECT_TRUE(Contains(lines, command.summary)) << help.out;
        EXPECT_TRUE(Contains(manual, "subvane " + command.usage))
            << "doc/man/subvane.1.scd needs a paragraph starting with the usage line";
    }
    // No paragraph for a command the program does not have.
    static const std::regex paragraph("subvane ([a-z][a-z-]*)( .*)?");
    std::smatch match;
    for (const auto& line : manual)
        if (std::regex_match(line, match, paragraph)) {
            EXPECT_TRUE(names.contains(match[1])) << line;
        }
}

TEST(Help, AskedAnywhereAmongTheArgumentsItRunsNothing) {
    test::TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", (dir / "missing.srt").string(), "--help"},
          std::vector<std::string>{"hash", "-h", (dir / "missing.avi").string()},
          std::vector<std::string>{"get", (dir / "missing.avi").string(), "--lang", "pl", "--help"}}) {
        std::vector<std::string> argv{SUBVANE_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = RunProgram(argv);
        EXPECT_EQ(r.exitCode, 0) << args[0];
        EXPECT_TRUE(r.out.starts_with("Użycie: subvane " + args[0] + " ")) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

TEST(Help, DevServerOptionsAreTheOnesItsManualPageDescribes) {
    auto help = RunProgram({SUBVANE_DEVSERVER, "--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    std::string manual;
    for (const auto& line : ManualPage("subvane-devserver"))
        manual += line + '\n';
    std::set<std::string> inHelp = OptionsIn(help.out);
    inHelp.insert("--help");
    EXPECT_EQ(OptionsIn(manual), inHelp);
}

} // namespace
} // namespace subvane
