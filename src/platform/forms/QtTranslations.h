#pragma once

namespace subvane::forms {

// Loads Qt's own Polish texts (qtbase_pl from Qt's translations folder, Debian package
// qt6-translations-l10n), so that standard buttons and dialogs read "Tak", "Nie", "Anuluj" like the
// rest of the program whatever the desktop's language. Needs the application object; false when the
// translations are not installed (Qt's English texts stay).
bool LoadQtTranslations();

} // namespace subvane::forms
