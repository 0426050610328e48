// A wizard's message box speaks one language: its buttons are named in the
// language of its text, whatever language the program runs in and Qt's own
// button names with it. The English builds under a program running in German
// and the German build under one running in English ask before Cancel drops a
// typed value, in boxes the plug-ins show themselves, as in the program.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include "CTarget.h"
#include "CWizardHost.h"

namespace {

// The program's language as the program sets it: Qt's default locale and Qt's
// own translation; as it was again when this goes.
class ProgramLanguage {
public:
    explicit ProgramLanguage(bool german) {
        if (!german) return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_loaded = m_translator.load("qt_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (m_loaded) QCoreApplication::installTranslator(&m_translator);
    }
    ~ProgramLanguage() {
        if (m_loaded) QCoreApplication::removeTranslator(&m_translator);
        QLocale::setDefault(m_previous);
    }
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    bool Loaded() const { return m_loaded; }

private:
    QLocale m_previous;
    QTranslator m_translator;
    bool m_loaded = false;
};

struct Box {
    QString text, yes, no;
};

// Runs the step and reads the first message box it opens, then answers it Yes.
std::optional<Box> BoxOf(const std::function<void()>& step) {
    std::optional<Box> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible() || seen) continue;
            poll.stop();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* no = box->button(QMessageBox::No);
            seen = Box{box->text(), yes ? yes->text() : QString(), no ? no->text() : QString()};
            if (yes) yes->click();
            else box->reject();
            return;
        }
    });
    poll.start();
    step();
    return seen;
}

}   // namespace

TEST(WizardBoxes, SpeakTheLanguageOfTheirTextWhateverTheProgramsLanguage) {
    struct Case {
        const char* plugin;
        WORD node;
        bool germanProgram;
        const char* section;   // null: the first page takes the value
        const char* value;
        const char* questionStart;
        const char* yes;
        const char* no;
    };
    const Case cases[] = {
        {"MVR297Wizard.so", 6, true, "sectionMotorSetup", "value9905", "You have changed values", "&Yes", "&No"},
        {"MVK876Wizard.so", 4, true, "sectionMotorSetup", "value9905", "You have changed values", "&Yes", "&No"},
        // The DC wizard's messages speak the program's language: its boxes may carry the program's Stop.
        {"WZ_4417K.so", 2, true, nullptr, "c1047", "Sie haben Werte geändert", "&Ja", "&Nein"},
        {"WZ_4417K.so", 2, false, nullptr, "c1047", "You have changed values", "&Yes", "&No"},
        {"MVR296WizardGerman.so", 5, false, "sectionMotorSetup", "value9905", "Sie haben Werte geändert", "&Ja",
         "&Nein"},
    };
    CWizardHost::Application();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        CWizardHost host;
        std::string error;
        ASSERT_TRUE(host.Start({c.node}, error)) << error;
        ASSERT_TRUE(host.InstallPlugin(c.plugin));
        std::unique_ptr<CTarget> drive = host.BuildDrive(c.node, error);
        ASSERT_NE(nullptr, drive) << error;
        const ProgramLanguage language(c.germanProgram);
        if (c.germanProgram) {
            ASSERT_TRUE(language.Loaded()) << "Qt's German translation is missing (qt6-translations-l10n)";
        }
        host.LeaveBoxesToPlugin(true);
        std::optional<Box> box;
        bool closed = false;
        const CWizardHost::Outcome outcome = host.RunWizard(*drive, [&](CSheetDriver& sheet) {
            if (c.section) {
                ASSERT_TRUE(sheet.SetChecked(c.section));
                ASSERT_TRUE(sheet.Press("proceedButton"));
            }
            ASSERT_TRUE(sheet.Type(c.value, "12"));
            box = BoxOf([&] { sheet.Press("cancelButton"); });
            closed = !sheet.IsOpen();
        });
        EXPECT_TRUE(outcome.shown);
        ASSERT_TRUE(box.has_value()) << "Cancel asked nothing";
        EXPECT_TRUE(box->text.startsWith(QString::fromUtf8(c.questionStart))) << box->text.toStdString();
        EXPECT_EQ(QString::fromUtf8(c.yes), box->yes);
        EXPECT_EQ(QString::fromUtf8(c.no), box->no);
        EXPECT_TRUE(closed) << "Yes ends the run";
    }
}
