#pragma once

#include <string>
#include <vector>

class QWidget;

namespace subvane::forms {

// The open dialog for videos ("Filmy": the program's video extensions); the files chosen, none when
// cancelled.
std::vector<std::string> ChooseVideoFiles(QWidget* parent = nullptr, bool several = true);

} // namespace subvane::forms
