// The built-in translator list: resources/tlumacze.txt, one entry a line ("#" starts a comment line,
// empty lines are skipped), embedded by the build as kTlumaczeTxt.
#include "subtitles/svNapisy.h"

namespace subvane {

extern const std::string_view kTlumaczeTxt;

const std::vector<std::string>& ListaTlumaczy() {
    static const std::vector<std::string> lista = [] {
        std::vector<std::string> entries;
        std::string_view text = kTlumaczeTxt;
        if (text.starts_with(kBomUtf8))
            text.remove_prefix(kBomUtf8.size());
        for (std::string_view line : napisy_detail::SplitLines(text))
            if (!line.empty() && !line.starts_with('#'))
                entries.emplace_back(line);
        return entries;
    }();
    return lista;
}

} // namespace subvane
