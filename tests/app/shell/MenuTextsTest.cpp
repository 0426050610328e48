// The menus as a user reads them: the keys of an item are named in the
// platform's form of the program's language ("Ctrl+O" in English, "Strg+O" in
// German, never both in one menu bar), and in German no two items of a menu,
// nor two menus of a bar, share their underlined letter. With
// PVN2_GUI_SNAPSHOT_DIR set, a picture of every German menu.
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <string>

#include "CShellMenus.h"
#include "ShellFixture.h"

namespace {

// The underlined letter of a text ("&&" is an ampersand); 0 without one.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

QString WithoutKeys(const QString& text) { return text.section(QLatin1Char('\t'), 0, 0); }

// Names the first texts in a group that already used the letter.
void ExpectOwnLetters(const QStringList& texts, const std::string& where) {
    std::map<QChar, QString> used;
    for (const QString& text : texts) {
        const QChar letter = Mnemonic(text);
        if (letter.isNull()) continue;
        const auto [at, fresh] = used.emplace(letter, text);
        EXPECT_TRUE(fresh) << where << ": \"" << text.toStdString() << "\" and \"" << at->second.toStdString()
                           << "\" share the letter " << QString(letter).toStdString();
    }
}

class MenuTexts : public ShellFixture {
protected:
    // Each menu bar of the program, built for the frame, with its popups.
    struct Bar {
        UINT id;
        const char* name;
    };
    static constexpr Bar kBars[] = {{CShellMenus::kMainMenu, "main"},
                                    {CShellMenus::kBrowserMenu, "browser"},
                                    {CShellMenus::kDocumentMenu, "monitor"}};
};

TEST_F(MenuTexts, KeysAreNamedAsThePlatformNamesThemInTheProgramsLanguage) {
    const struct {
        const char* ini;
        const char* modifier;
        const char* other;
    } kLanguages[] = {
        {"[Startup]\nStartInOnlineMode=0\n", "Ctrl+", "Strg+"},
        {"[Startup]\nStartInOnlineMode=0\n[Language]\nResource=pvnger.dll\n", "Strg+", "Ctrl+"},
    };
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.modifier);
        CMainFrame* started = Start(language.ini);
        ASSERT_NE(nullptr, started);
        CMainFrame& frame = *started;
        for (const Bar& bar : kBars) {
            QMenuBar menuBar;
            CShellMenus::Build(frame, &menuBar, bar.id);
            int withModifier = 0;
            for (QAction* top : menuBar.actions()) {
                for (QAction* item : top->menu()->actions()) {
                    const QString keys = item->text().section(QLatin1Char('\t'), 1);
                    EXPECT_FALSE(keys.contains(QLatin1String(language.other))) << item->text().toStdString();
                    if (keys.startsWith(QLatin1String(language.modifier))) ++withModifier;
                }
            }
            EXPECT_GE(withModifier, 3) << bar.name;   // New, New Offline, Open at least
        }
        Exit();
        m_app.reset();
    }
}

TEST_F(MenuTexts, InGermanEveryItemOfAMenuAndEveryMenuOfABarHasALetterOfItsOwn) {
    CMainFrame* started = Start("[Startup]\nStartInOnlineMode=0\n[Language]\nResource=pvnger.dll\n");
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    frame.showNormal();
    for (const Bar& bar : kBars) {
        QMenuBar menuBar;
        CShellMenus::Build(frame, &menuBar, bar.id);
        QStringList titles;
        for (QAction* top : menuBar.actions()) {
            titles << top->text();
            QStringList items;
            for (QAction* item : top->menu()->actions())
                if (!item->isSeparator()) items << WithoutKeys(item->text());
            ExpectOwnLetters(items, std::string(bar.name) + " > " + WithoutKeys(top->text()).toStdString());

            QMenu* menu = top->menu();
            menu->popup(frame.mapToGlobal(QPoint(20, 20)));
            guitest::ProcessEvents();
            guitest::SaveSnapshot(menu, "german_menu_" + std::string(bar.name) + "_" +
                                            QString(top->text()).remove(QLatin1Char('&')).toStdString());
            menu->hide();
        }
        ExpectOwnLetters(titles, bar.name);
    }
    Exit();
}

} // namespace
