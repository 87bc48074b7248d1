#include "app/CheckRegistry.h"

#include "platform/DesktopApplications.h"
#include "platform/DesktopExec.h"
#include "platform/FileManagerActions.h"
#include "platform/MimeDatabase.h"
#include "subtitles/VideoExtensions.h"

#include <algorithm>

namespace subvane {

int StatusIcon(std::string_view status) {
    if (status == kMenuWyswietlane)
        return 0;
    return status == kBrakPozycji ? 1 : 2;
}

bool IsMenuOK(std::vector<TListRow>& Lista, const TXdgDirs& dirs, TSkippedFiles* skipped) {
    TMimeDatabase mime(dirs.DataFolders(), skipped);
    TDesktopApplications applications(dirs, mime, skipped);
    std::vector<TFileManagerAction> actions = FileManagerActions(dirs, skipped);
    std::erase_if(actions, [](const TFileManagerAction& a) {
        return std::find(a.programs.begin(), a.programs.end(), kProgramName) == a.programs.end();
    });

    auto entryOffered = [&](const std::string& fileName, const std::string& type) {
        return std::any_of(actions.begin(), actions.end(), [&](const TFileManagerAction& action) {
            return OffersAction(action, fileName, type, mime);
        });
    };

    Lista.clear();
    bool ok = true;
    for (std::string_view ext : kVideoExtensions) {
        TListRow& row = Lista.emplace_back(TListRow{std::string(ext), {}, {}});
        std::string fileName = "film." + row.Ext;
        std::vector<std::string> types = mime.TypesForFileName(fileName);
        const TDesktopEntry* application =
            types.empty() ? nullptr : applications.DefaultApplication(types[0]);
        if (application)
            row.association = ExecProgramName(application->exec);
        if (types.empty() || (application && row.association.empty()))
            row.status = kNieZarejestrowane;
        else if (!application)
            row.status = kBrakDomyslnegoProgramu;
        else if (entryOffered(fileName, types[0]))
            row.status = kMenuWyswietlane;
        else {
            row.status = kBrakPozycji;
            ok = false;
        }
    }
    return ok;
}

} // namespace subvane
