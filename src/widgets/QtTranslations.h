#pragma once

namespace oxt {

// Qt's own texts (the file dialogs, standard buttons, the edit fields' context menus) in the
// operator's language: Qt's Portuguese (Brazil) or Spanish catalogue, none for English. Called
// whenever the language is chosen or changed; a later call replaces what an earlier one installed.
// False when the catalogue is not installed: Qt's texts then stay English.
bool UseQtTranslations(int language);

}  // namespace oxt
