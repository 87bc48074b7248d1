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

bool IsMenuOK(std::vector<TListRow>& Lista, const TXdgDirs& dirs) {
    std::vector<std::filesystem::path> dataFolders = dirs.DataFolders();
    TMimeDatabase mime(dataFolders);
    TDesktopApplications applications(dirs, mime);
    std::vector<TFileManagerAction> actions = FileManagerActions(dataFolders);
    std::erase_if(actions, [](const TFileManagerAction& a) { return a.program != kProgramName; });

    auto entryOffered = [&](const std::string& fileName, const std::string& type) {
        std::vector<std::string> types = mime.Ancestors(type);
        types.insert(types.begin(), type);
        return std::any_of(types.begin(), types.end(),
                           [&](const std::string& t) { return applications.IsAssociated(kDesktopId, t); }) ||
               std::any_of(actions.begin(), actions.end(), [&](const TFileManagerAction& action) {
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
