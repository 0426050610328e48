// The German build of the second-generation plug-ins on a simulated MVR296: its
// texts, boxes and buttons in German, and a drive speaking German whose lists
// are read by the same rules.
#include <gtest/gtest.h>

#include "MVR296HostFixture.h"

using namespace gen2host;

// The German build tells it in German, whatever the program's language.
TEST_F(GermanBuild, ARefusedReference2IsToldInTheBuildsWords) {
    const CPromptRecord told = RefuseReference2();
    // The drive's reason follows as the program gives it, in its language.
    EXPECT_EQ(CString(L"Der Antrieb hat 19 (PID1OUT) für Parameter 11.06 REF2 SELECT nicht übernommen, einen Wert, "
                      L"den diese Seite selbst setzt. The drive refused the value (illegal data value). Register 1106 "
                      L"could not be written."),
              told.text);
}

// The same box in the German build, in German; with PVN2_GUI_SNAPSHOT_DIR set,
// its picture as the wizard's box shows it.
TEST_F(GermanBuild, ATextThatIsNoNumberIsRefusedInGerman) {
    host().ClearWrites();
    const TypedOutcome outcome = TypeMotorCurrent("abc");
    EXPECT_EQ(2, outcome.page);
    EXPECT_FALSE(Contains(Written(), 9906));
    ASSERT_FALSE(outcome.told.empty());
    const CString& told = outcome.told[0];
    EXPECT_EQ(0, told.Find(L"Für Parameter 9906 ")) << told.ToUtf8();
    EXPECT_NE(-1, told.Find(L" ist „abc“ keine gültige Zahl. Bitte geben Sie eine Zahl von 0,2 bis 33 A ein."))
        << told.ToUtf8();
    EXPECT_EQ("0,2 33", outcome.limits) << "the row's limits as the box gives them";
    QMessageBox box(QMessageBox::Warning, QString::fromStdWString(host().Prompt().Records()[0].caption.str()),
                    QString::fromStdWString(told.str()), QMessageBox::Ok);
    box.show();
    if (const QString folder = qEnvironmentVariable("PVN2_GUI_SNAPSHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        box.grab().save(folder + "/not_a_number_wizard_german.png");
    }
}

TEST_F(GermanBuild, ThePagesShowTheGermanTexts) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ("MVR 296 Assistent - Konfiguration", sheet.Caption());
        EXPECT_EQ("WILLKOMMEN ZUM MVR 296 ASSISTENT", sheet.Text("heading"));
        EXPECT_EQ("Start Assistent", sheet.Text("startUpAssistant"));
        EXPECT_EQ("Motor Daten", sheet.Text("sectionMotorSetup"));
        EXPECT_EQ("Fortsetzen >", sheet.Text("proceedButton"));
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        Sections(sheet, {"sectionMotorSetup", "sectionApplication", "sectionOutputSignals"});

        EXPECT_EQ("MVR 296 Assistent - Motor Einstellungen", sheet.Caption());
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        EXPECT_EQ("< Zurück", sheet.Text("backButton"));
        EXPECT_EQ("Weiter >", sheet.Text("nextButton"));
        EXPECT_EQ("Übernehmen", sheet.Text("applyButton"));
        bool unitCaption = false;
        for (const QLabel* label : sheet.Page()->findChildren<QLabel*>())
            unitCaption = unitCaption || label->text() == "Einheit";
        EXPECT_TRUE(unitCaption);
        // A value is shown with the decimal mark of its limits ("0,2 bis 33").
        EXPECT_FALSE(sheet.Text("value9906").contains('.')) << sheet.Text("value9906").toStdString();
        EXPECT_TRUE(sheet.Text("value9906").contains(',')) << sheet.Text("value9906").toStdString();
        sheet.Type("value9906", "99");
        ASSERT_TRUE(sheet.Press("nextButton"));   // above its maximum: the German message
        EXPECT_EQ(2, sheet.ActivePage());
        sheet.Type("value9906", "7,2");
        ASSERT_TRUE(sheet.Press("nextButton"));

        EXPECT_EQ("MVR 296 Assistent - Applikationen", sheet.Caption());
        EXPECT_EQ("Vektor", sheet.Text("macroControlMode"));
        EXPECT_EQ("Drehzahl", sheet.Text("macroReference"));
        EXPECT_EQ("Ändern", sheet.Text("changeButton"));
        sheet.Choose("value9902", "TORQUE CTRL");   // "Nein"
        ASSERT_TRUE(sheet.Press("nextButton"));

        EXPECT_EQ("MVR 296 Assistent - Ausgangssignale 1/2", sheet.Caption());
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ("MVR 296 Assistent - Ausgangssignale 2/2: Transistor Ausgang", sheet.Caption());
        EXPECT_EQ("Fertig stellen", sheet.Text("nextButton"));
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        sheet.Press("cancelButton");
    });
    const std::vector<CString> shown = host().Prompt().Texts();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString(L"Für Parameter 9906 MOTOR NOM CURR liegt 99 außerhalb der Grenzen. Bitte geben Sie eine Zahl "
                      L"von 0,2 bis 33 A ein."),
              shown[0]);
    EXPECT_EQ(CString(L"Die Veränderung des Anwendungsmakros erfordert eine Neuidentifizierung des "
                      L"Zielparametersets.\n\nMöchten Sie das Makro ändern und die Neuidentifizierung durchführen?"),
              shown[1]);
    // The boxes carry the wizard's own name, not its file's.
    for (const CPromptRecord& box : host().Prompt().Records()) EXPECT_EQ(CString(L"MVR 296 Assistent"), box.caption);
}

// Every page of the German build names its page buttons in German, from the
// start: as each page window is laid out before its page is read, and as the
// page shows them once read.
TEST_F(GermanBuild, EveryPageNamesItsButtonsInGerman) {
    struct Buttons {
        QString cancel, back, next, apply;
    };
    const auto buttonsOf = [](QWidget* page) {
        const auto text = [page](const char* name) {
            auto* button = page->findChild<QAbstractButton*>(name);
            return button ? button->text() : QString("none");
        };
        return Buttons{text("cancelButton"), text("backButton"), text("nextButton"), text("applyButton")};
    };
    std::map<int, Buttons> laidOut, read;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        auto* pages = sheet.Sheet()->findChild<QStackedWidget*>("pageArea");
        ASSERT_NE(nullptr, pages);
        for (int page = 1; page < pages->count(); ++page) laidOut[page] = buttonsOf(pages->widget(page));
        Sections(sheet, {"sectionLanguage", "sectionMotorSetup", "sectionApplication", "sectionPIDControl",
                         "sectionSpeedControlEXT1", "sectionSpeedControlEXT2", "sectionStartStop", "sectionProtections",
                         "sectionOutputSignals"});
        Walk(sheet, [&](int page) { read[page] = buttonsOf(sheet.Page()); });
    });
    ASSERT_EQ(13u, laidOut.size());
    EXPECT_GE(read.size(), 10u);
    for (const auto* shown : {&laidOut, &read}) {
        for (const auto& [page, buttons] : *shown) {
            SCOPED_TRACE(page);
            EXPECT_EQ("Abbruch", buttons.cancel);
            EXPECT_EQ("< Zurück", buttons.back);
            EXPECT_TRUE(buttons.next == "Weiter >" || (shown == &read && buttons.next == "Fertig stellen"))
                << buttons.next.toStdString();
            if (buttons.apply != "none") EXPECT_EQ("Übernehmen", buttons.apply);   // the application page has none
        }
    }
}

// A drive set to German shows its lists in German: the rules read them alike.
class GermanDrive : public MVR296Host {
protected:
    static void SetUpTestSuite() { StartModel(kGermanDrive, 2); }
};

TEST_F(GermanDrive, ItsListsAreReadByTheSameRules) {
    // A German entry chosen on a page, by parameter number, and the values it
    // leaves usable and greyed; the first choice on a list may check the
    // list's label as the drive names it.
    struct Choice {
        int page;
        const char* list;
        const char* entry;
        std::vector<const char*> usable;
        std::vector<const char*> greyed;
        const char* label = nullptr;
    };
    const Choice choices[] = {
        {6, "4010", "PANEL", {}, {"4011"}},
        {6, "4010", "INTERN", {"4011"}, {}},
        {7, "4014", "NICHT GEW", {}, {"4016"}},
        {8, "1201", "NICHT GEW", {}, {"1202", "1208"}, "1201 KONST DREHZ AUSW"},
        {8, "3001", "KONST DZ 7 ", {"1208"}, {}},
        {10, "1102", "EXT2", {"1002"}, {"1001"}},
        {12, "1401", "NICHT GEW", {}, {"1404"}},
        {12, "1401", "BEREIT", {"1404"}, {}},
        {13, "1804", "FREQUENZ", {"1808"}, {"1805"}},
    };
    const auto value = [](const char* number) { return "value" + std::string(number); };
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl", "sectionSpeedControlEXT1", "sectionStartStop", "sectionOutputSignals"});
        ASSERT_EQ(5, sheet.ActivePage());
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ("INTERN", sheet.Text("value4010"));
        EXPECT_TRUE(sheet.IsEnabled("value4011"));
        for (const Choice& c : choices) {
            if (sheet.ActivePage() != c.page) {
                ASSERT_TRUE(sheet.Press("nextButton"));
            }
            ASSERT_EQ(c.page, sheet.ActivePage()) << c.list;
            if (c.label) {
                EXPECT_EQ(c.label, sheet.Text(("label" + std::string(c.list)).c_str()));
            }
            ASSERT_TRUE(sheet.Choose(value(c.list).c_str(), c.entry)) << c.list << " " << c.entry;
            for (const char* number : c.usable) EXPECT_TRUE(sheet.IsEnabled(value(number).c_str())) << number;
            for (const char* number : c.greyed) EXPECT_FALSE(sheet.IsEnabled(value(number).c_str())) << number;
        }
        sheet.Press("cancelButton");
    });
    // What the German entries chose was written as they say: the internal set
    // point, constant speed 7 by supervision, reference 2's commands only.
    const Numbers written = Written();
    for (const WORD parameter : {4011, 1208, 1002}) EXPECT_TRUE(Contains(written, parameter)) << parameter;
    for (const WORD parameter : {1202, 1001, 4016}) EXPECT_FALSE(Contains(written, parameter)) << parameter;
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the pages of both builds.
TEST_F(GermanBuild, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    for (const WORD node : {kGermanDrive, kEnglishDrive}) {
        std::string error;
        std::unique_ptr<CTarget> target = node == s_node ? nullptr : host().BuildDrive(node, error);
        CTarget& shown = target ? *target : drive();
        const QString build = node == kGermanDrive ? "ger" : "eng";
        // The German drive runs the PID pages, the English one reference 1.
        if (node == kGermanDrive) host().SapDrive(node)->SetParameterValue(99, 2, 6);
        host().RunWizard(shown, [&](CSheetDriver& sheet) {
            sheet.Grab(QString("%1/%2-00-start.png").arg(folder, build));
            Guided(sheet);
            Walk(sheet, [&](int page) {
                sheet.Grab(QString("%1/%2-%3.png").arg(folder, build).arg(page, 2, 10, QChar('0')));
                if (page == 3) {
                    sheet.Press("changeButton");
                    sheet.Grab(QString("%1/%2-03-change.png").arg(folder, build));
                }
                if (page == 8) {
                    sheet.Choose("value1103", "AI1-AI2");
                    PressForAISettings(sheet, "editAIButton", [&](QDialog& dialog) {
                        dialog.grab().save(QString("%1/%2-ai-settings.png").arg(folder, build));
                    });
                }
            });
        });
    }
}
