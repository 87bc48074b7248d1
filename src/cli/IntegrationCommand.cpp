// subvane integration: whether the desktop offers "Znajdź i dopasuj napisy" on each kind of video file,
// the check the desktop program shows in its window, for a terminal; with --install it adds the entry
// to the menus of the file managers that need the user's own files for it, as the window's button does.
#include "app/CheckRegistry.h"
#include "app/FileManagerMenu.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Printable.h"

#include <algorithm>
#include <iostream>

namespace subvane::cli {
namespace {

int Install() {
    std::vector<TMenuFile> files = AddToFileManagerMenus(TXdgDirs::FromEnvironment());
    if (files.empty())
        std::cout << kBrakMenedzerowPlikow << '\n';
    for (const auto& file : files)
        (file.outcome == TMenuFile::Failed ? std::cerr : std::cout)
            << Printable(DescribeMenuFile(file, file.path.string())) << '\n';
    return std::any_of(files.begin(), files.end(),
                       [](const TMenuFile& f) { return f.outcome == TMenuFile::Failed; })
               ? 2
               : 0;
}

} // namespace

int Integration(const Args& args) {
    if (args.size() == 1 && args.front() == "--install")
        return Install();
    if (!args.empty())
        throw UsageError{"nieznany argument \"" + args.front() + "\""};
    std::vector<TListRow> rows;
    TSkippedFiles skipped;
    bool ok = IsMenuOK(rows, TXdgDirs::FromEnvironment(), &skipped);
    for (const auto& message : skipped)
        std::cerr << "Pominięto: " << Printable(message) << '\n';
    for (const auto& row : rows) {
        if (JsonOutput())
            PrintRecord(std::cout,
                        {{"extension", row.Ext}, {"status", row.status}, {"program", row.association}});
        else
            std::cout << row.Ext << '\t' << row.status << '\t' << Printable(row.association) << '\n';
    }
    return ok ? 0 : 1;
}

} // namespace subvane::cli
