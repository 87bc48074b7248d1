#include "Form.h"

namespace subvane::devserver {

const TFormPart* TForm::Part(std::string_view name, std::size_t n) const {
    for (const auto& part : parts_)
        if (part.name == name && n-- == 0)
            return &part;
    return nullptr;
}

std::string TForm::Text(std::string_view name) const {
    for (const auto& part : parts_)
        if (part.name == name && !part.IsFile())
            return part.content;
    return {};
}

} // namespace subvane::devserver
