// Qt's own texts follow the language library: with the German library the
// program's message boxes, file and print dialogs, edit fields' context menus
// and a plug-in's wizard buttons are German, from Qt's translation in the Qt
// library's translations folder; with the English library, and once the German
// one is freed, they are Qt's English again.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QWizard>
#include <functional>
#include <ostream>

#include "CDrive.h"
#include "CDriveInfo.h"
#include "IWizardPrompt.h"
#include "QtTranslation.h"
#include "QtUserPrompt.h"
#include "SharedLibrary.h"
#include "ShellFixture.h"

// Qt's texts in the failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const char* const kGerman = "[Startup]\nStartInOnlineMode=0\n[Language]\nResource=pvnger.dll\n";

// Runs `look` on the first window of that kind once the step has opened it (a
// modal dialog runs its own event loop), then closes it with Cancel.
template <class Window>
bool WhileOpen(const std::function<void()>& step, const std::function<void(Window&)>& look) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (!window || !window->isVisible() || seen) continue;
            seen = true;
            poll.stop();
            look(*window);
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
            return;
        }
    });
    poll.start();
    step();
    return seen;
}

QString CancelText(QWidget& dialog) {
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) return cancel->text();
    return QString();
}

// Answers a plug-in's boxes with OK, as a user who reads them would.
class OkPrompt : public IWizardPrompt {
public:
    int Show(const CString&, const CString&, UINT, QWidget*) override { return pvn::IDOK; }
};

class QtTexts : public ShellFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(QtTranslation::Folder() + QStringLiteral("/qt_de.qm")))
            << "Qt's German translation is missing (Debian's qt6-translations-l10n, installed by scripts/setup)";
    }
    // The program started and its frame shown; null when it did not start.
    [[nodiscard]] CMainFrame* StartShown(const char* ini) {
        CMainFrame* frame = Start(ini);
        if (!frame) return nullptr;
        frame->showNormal();
        frame->resize(1100, 720);
        guitest::ProcessEvents();
        return frame;
    }
    static QString YesText() {
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    }
};

TEST_F(QtTexts, AGermanStartShowsQtsDialogsInGerman) {
    CMainFrame* started = StartShown(kGerman);
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    QtUserPrompt prompt([&frame] { return &frame; });

    EXPECT_TRUE(WhileOpen<QMessageBox>(
        [&] { prompt.Ask(L"Soll der Antrieb gestartet werden?", pvn::MB_YESNO | pvn::MB_ICONQUESTION); },
        [&](QMessageBox& box) {
            EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
            EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
            guitest::SaveScreenSnapshot(&frame, "german_question_box");
        }));
    EXPECT_TRUE(WhileOpen<QFileDialog>(
        [&] {
            FileChoice choice;
            choice.filter = L"Parameterdateien (*.pvp)|*.pvp|Alle Dateien (*.*)|*.*||";
            prompt.ChooseFile(choice);
        },
        [&](QFileDialog& dialog) {
            EXPECT_EQ(CancelText(dialog), QStringLiteral("Abbrechen"));
            // Qt's default locale is the program's language's.
            EXPECT_EQ(QLocale().language(), QLocale::German);
            dialog.setViewMode(QFileDialog::Detail);
            dialog.resize(900, 480);
            guitest::ProcessEvents();
            guitest::SaveScreenSnapshot(&frame, "german_file_dialog");
        }));
    EXPECT_TRUE(WhileOpen<QPrintDialog>(
        [&] {
            QPrinter printer;
            prompt.ChoosePrinter(printer, PrintDialogKind::Print);
        },
        [&](QPrintDialog& dialog) {
            EXPECT_EQ(CancelText(dialog), QStringLiteral("Abbrechen"));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken"));
            guitest::SaveScreenSnapshot(&frame, "german_print_dialog");
        }));
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(items.contains(QStringLiteral("&Kopieren"))) << items.join(QLatin1Char('|')).toStdString();
    Exit();
}

TEST_F(QtTexts, APlugInsWizardGetsTheSameTexts) {
    ASSERT_TRUE(StartShown(kGerman));
    pvn::SharedLibrary plugin;
    ASSERT_TRUE(plugin.Load(std::string(PVN_BIN_DIR) + "/MVR612DefaultWizard.so"));
    auto run = reinterpret_cast<int (*)(CTarget*)>(plugin.Symbol("RunWizard"));
    auto setPrompt = reinterpret_cast<void (*)(IWizardPrompt*)>(plugin.Symbol("SetWizardPrompt"));
    ASSERT_TRUE(run && setPrompt);
    OkPrompt answers;
    setPrompt(&answers);
    CDrive drive(std::make_unique<CDriveInfo>(m_settings.PathC()));
    EXPECT_TRUE(WhileOpen<QWizard>([&] { run(&drive); },
                                   [&](QWizard& sheet) {
                                       EXPECT_EQ(sheet.button(QWizard::NextButton)->text(), QStringLiteral("&Weiter >"));
                                       EXPECT_EQ(sheet.button(QWizard::CancelButton)->text(), QStringLiteral("Abbrechen"));
                                       guitest::SaveSnapshot(&sheet, "german_plugin_wizard");
                                   }));
    setPrompt(nullptr);
    Exit();
}

TEST_F(QtTexts, EnglishStartsKeepQtsEnglishAndTheGermanTextsGoWithTheirLibrary) {
    ASSERT_TRUE(StartShown("[Startup]\nStartInOnlineMode=0\n"));
    EXPECT_EQ(YesText(), QStringLiteral("&Yes"));
    Exit();
    m_app.reset();

    ASSERT_TRUE(StartShown(kGerman));
    EXPECT_EQ(YesText(), QStringLiteral("&Ja"));
    Exit();
    EXPECT_EQ(YesText(), QStringLiteral("&Yes"));
}

} // namespace
