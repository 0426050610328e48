/*
 * Picks Qt's catalogue and locale from the language library setting. Both choices rest on
 * CatalogueOf, where an empty name stands for English.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include "LanguageLibrary.h"

Q_LOGGING_CATEGORY(lcQtTranslation, "pvn2.translation", QtInfoMsg)

QString QtTranslation::CatalogueOf(const CString& languageFile) {
    CString lower = languageFile;
    lower.MakeLower();
    return pvn::LanguageLibrary::IsGermanLibraryName(lower) ? QStringLiteral("qt_de") : QString();
}

QString QtTranslation::Folder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QLocale QtTranslation::LocaleOf(const CString& languageFile) {
    // Only the setting counts here: the locale stays German even if Install fails to load qt_de.
    return CatalogueOf(languageFile).isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(QLocale::German, QLocale::Germany);
}

std::unique_ptr<QTranslator> QtTranslation::Install(const CString& languageFile) {
    const QString catalogue = CatalogueOf(languageFile);
    if (catalogue.isEmpty()) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogue, Folder())) {
        qCWarning(lcQtTranslation) << "Qt's translation" << catalogue << "is not in" << Folder();
        return nullptr;
    }
    // Qt keeps just the raw pointer, so the caller must hold the returned translator for as long
    // as the texts are wanted.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
