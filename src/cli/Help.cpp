#include "cli/Help.h"

namespace subvane::cli {

void PrintHelp(std::ostream& out, std::span<const Command> commands) {
    out << "Subvane " SUBVANE_VERSION " - napisy do plików filmowych\n\n"
           "Użycie: subvane POLECENIE [ARGUMENTY]\n"
           "        subvane POLECENIE --help\n"
           "        subvane --version\n\n";
    for (const auto& c : commands)
        out << "  " << c.usage << "\n      " << c.summary << '\n';
    out << "\nWięcej: man subvane\n";
}

void PrintCommandHelp(std::ostream& out, const Command& command) {
    out << "Użycie: subvane " << command.usage << "\n\n" << command.summary << "\n\nWięcej: man subvane\n";
}

} // namespace subvane::cli
