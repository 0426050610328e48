#pragma once
// Qt's own texts (standard buttons, file and print dialogs, edit fields' context
// menus) in the language of the program's language library. The translator acts
// on the whole QApplication, so the plug-ins' windows get the same texts.
#include <QLocale>
#include <QString>
#include <memory>

#include "CString.h"

class QTranslator;

namespace QtTranslation {
// The catalogue for a language library setting: "qt_de" with the German library,
// none (Qt's built-in English) otherwise.
QString CatalogueOf(const CString& languageFile);
// The folder of the Qt library's translations.
QString Folder();
// Loads and installs the catalogue of the setting; null when there is none to
// load (English) or it is missing, which a log line then says. Uninstalled when
// the translator goes.
std::unique_ptr<QTranslator> Install(const CString& languageFile);
// The locale of a language library setting: German (Germany) with the German
// library, English (United States) otherwise. The program makes it Qt's default,
// so Qt's own dialogs write dates and numbers in the program's language.
QLocale LocaleOf(const CString& languageFile);
} // namespace QtTranslation
