#include "ui/SkinKeys.h"

#include <stdexcept>

namespace subvane {

TLabelStyle ReadLabel(const TProfileFile& skin, const skorka::TSkinLabel& label) {
    const TLabelStyle def;
    const std::string p(label.prefix);
    const auto str = [&](const char* suffix, const std::string& d) {
        return skin.ReadString(skorka::kZnalazl, p + suffix, d);
    };
    const auto num = [&](const char* suffix, int d) {
        return skin.ReadInteger(skorka::kZnalazl, p + suffix, d);
    };
    const auto flag = [&](const char* suffix, bool d) {
        return skin.ReadBool(skorka::kZnalazl, p + suffix, d);
    };
    TLabelStyle s;
    s.show = flag("_show", def.show);
    s.fontname = str("_fontname", def.fontname);
    s.kolor = str("_kolor", def.kolor);
    s.bold = flag("_bold", def.bold);
    s.italic = flag("_italic", def.italic);
    s.underline = flag("_underline", def.underline);
    s.autosize = flag("_autosize", def.autosize);
    s.left = num("_left", label.left);
    s.top = num("_top", label.top);
    s.fontsize = num("_fontsize", def.fontsize);
    s.align = num("_align", def.align);
    s.width = num("_width", label.width);
    s.height = num("_height", label.height);
    return s;
}

std::uint32_t KolorSkorki(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    std::uint32_t rgb = 0;
    if (digits.empty() || digits.size() > 6)
        throw std::invalid_argument("'" + std::string(text) + "' nie jest prawidłowym kolorem");
    for (char c : digits) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0)
            throw std::invalid_argument("'" + std::string(text) + "' nie jest prawidłowym kolorem");
        rgb = rgb << 4 | static_cast<std::uint32_t>(v);
    }
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

} // namespace subvane
