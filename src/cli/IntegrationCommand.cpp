// subvane integration: whether the desktop offers "Znajdź i dopasuj napisy" on each kind of video file,
// the check the desktop program shows in its window, for a terminal.
#include "app/CheckRegistry.h"
#include "cli/Commands.h"
#include "cli/Json.h"

#include <iostream>

namespace subvane::cli {

int Integration(const Args& args) {
    if (!args.empty())
        throw UsageError{"nieznany argument \"" + args.front() + "\""};
    std::vector<TListRow> rows;
    bool ok = IsMenuOK(rows, TXdgDirs::FromEnvironment());
    for (const auto& row : rows) {
        if (JsonOutput())
            PrintRecord(std::cout,
                        {{"extension", row.Ext}, {"status", row.status}, {"program", row.association}});
        else
            std::cout << row.Ext << '\t' << row.status << '\t' << row.association << '\n';
    }
    return ok ? 0 : 1;
}

} // namespace subvane::cli
