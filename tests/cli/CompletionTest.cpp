// Tab completion of `subvane` in bash, as a user gets it: bash-completion, the installed script, and
// the program answering from its command table.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace subvane {
namespace {

namespace fs = std::filesystem;

using Replies = std::vector<std::string>;

// Completes each line (typed up to its end, in `folder`) in one bash and returns the replies of
// each, sorted.
std::vector<Replies> Complete(const std::vector<std::string>& lines, const fs::path& folder) {
    // $1 is the installed completion script, $2 the folder to work in and $3 the CLI's folder. It
    // goes first in PATH, so `_subvane` runs the built program. Every later argument is one line,
    // completed as if the cursor stood at its end. A trailing space adds an empty word, so
    // "subvane convert " completes a new word rather than "convert". Each reply set ends with a
    // "--end--" line.
    static const char* const kScript = R"(
        source /usr/share/bash-completion/bash_completion
        source "$1"
        cd "$2" && PATH="$3:$PATH"
        shift 3
        for COMP_LINE; do
            COMP_POINT=${#COMP_LINE}
            read -ra COMP_WORDS <<<"$COMP_LINE"
            [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMPREPLY=()
            _subvane subvane "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf '%s\n' "${COMPREPLY[@]}" '--end--'
        done
    )";
    // "bash" fills $0, so SUBVANE_COMPLETION lands in $1 as the script expects.
    std::vector<std::string> argv{"/bin/bash",
                                  "-c",
                                  kScript,
                                  "bash",
                                  SUBVANE_COMPLETION,
                                  folder.string(),
                                  fs::path(SUBVANE_CLI).parent_path().string()};
    argv.insert(argv.end(), lines.begin(), lines.end());
    auto r = test::RunProgram(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Starts with one open set. Each "--end--" sorts the current set and opens a new one. Two
    // lines replying "a" and nothing give {a}, {}, plus a last empty set opened after the final
    // marker, which pop_back drops.
    std::vector<Replies> replies(1);
    std::istringstream in(r.out);
    for (std::string reply; std::getline(in, reply);) {
        if (reply == "--end--") {
            std::ranges::sort(replies.back());
            replies.emplace_back();
        } else if (!reply.empty()) {
            replies.back().push_back(reply);
        }
    }
    replies.pop_back();
    return replies;
}

TEST(Completion, CommandsOptionsValuesAndFiles) {
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    test::WriteFile(dir / "a.srt", "");
    test::WriteFile(dir / "b film.avi", "");
    // Listed sorted, as Complete sorts replies. File completion offers files and the folder alike.
    const Replies files{"a.srt", "b film.avi", "folder"};

    struct Case {
        std::string line;
        Replies replies;
    };
    // All lines run in one bash, in order, and reply set i belongs to case i. Cases expecting {}
    // must offer nothing, not even files.
    const Case cases[] = {
        {"subvane conv", {"convert"}},
        {"subvane update-", {"update-check"}},
        {"subvane --v", {"--version"}},
        {"subvane convert --f", {"--format", "--fps"}},
        {"subvane convert --format ", {"mdvd", "mpl2", "orig", "srt", "tmplayer"}},
        {"subvane convert --encoding utf1", {"utf16be", "utf16le"}},
        {"subvane convert --fps ", {}},
        {"subvane convert ", files},
        {"subvane convert a.srt --out ", files},
        {"subvane convert a.srt --format srt ", {}},
        {"subvane analyze --", {"--fps", "--help", "--json"}},
        {"subvane get --lang ", {"eng", "pl"}},
        {"subvane get --hash ", {}},
        {"subvane get --lang pl ", files},
        {"subvane hash a.srt ", files},
        {"subvane info a.srt ", {}},
        {"subvane answer ", files},
        {"subvane update-check ", {}},
        {"subvane upload ", {"folder"}},
        {"subvane upload folder --", {"--help", "--json", "--yes"}},
        {"subvane watch ", {"folder"}},
        {"subvane watch folder --lang ", {"eng", "pl"}},
        {"subvane get --lang-", {"--lang-names"}},
        {"subvane correct a.srt ", files},
        {"subvane correct --comment ", {}},
        {"subvane search --kind ", {"0", "1", "2"}},
        {"subvane search --file ", files},
        {"subvane search ", {}},
        {"subvane no-such-command ", {}},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases)
        lines.push_back(c.line);
    const auto replies = Complete(lines, dir.path());
    // Asserted first so that the indexing below stays in bounds.
    ASSERT_EQ(replies.size(), std::size(cases));
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i], cases[i].replies) << '"' << cases[i].line << '"';
}

TEST(Completion, FirstWordOffersEveryCommand) {
    test::TempDir dir;
    const Replies replies = Complete({"subvane "}, dir.path()).at(0);
    // Checks presence only, so further replies do not fail the test.
    for (const char* expected : {"analyze", "answer", "convert", "get", "hash", "info", "update-check",
                                 "upload", "correct", "integration", "search", "--help", "--version"})
        EXPECT_NE(std::ranges::find(replies, expected), replies.end()) << expected;
}

} // namespace
} // namespace subvane
