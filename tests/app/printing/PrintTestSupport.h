#pragma once
// What the printing tests share: a QApplication for the whole run (offscreen),
// the English texts, a scripted printing prompt, a job whose canvas records,
// and small parameter trees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPrinter>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CChildProcess.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "GPrintFont.h"
#include "GPrintJob.h"
#include "GPrintSetup.h"
#include "GRecordingCanvas.h"
#include "IPrintPrompt.h"
#include "LanguageLibrary.h"
#include "PrintCString.h"

namespace printtest {

// The reports' body font and its bold face, and the width the recording
// canvas gives each character of the body font.
inline const GPrintFont kBody = GPrintFont::CreatePointFont(90, L"Arial");
inline const GPrintFont kBold = GPrintFont::CreatePointFontIndirect(90, 700, 1, L"Arial");
inline constexpr int kChar = 37;

// One QApplication and the English texts for the test binary.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "printing_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        CLibraryFrame::SetResourceHandle(&m_english);
    }
    void TearDown() override {
        CLibraryFrame::SetResourceHandle(nullptr);
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
    pvn::LanguageLibrary m_english;
};

// A folder of its own for each test's files; kept for a look when
// PVN_KEEP_TEST_FILES is set.
class TempFolder {
public:
    TempFolder() {
        m_path = std::filesystem::temp_directory_path() /
                 ("pvn_print_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        if (qEnvironmentVariableIsSet("PVN_KEEP_TEST_FILES")) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
    static inline int s_count = 0;
};

// The printing prompt of the tests: answers from a script, records what it was
// shown. The print dialog "chooses" a PDF file (or no file) and a copy count.
class ScriptedPrintPrompt : public IPrintPrompt {
public:
    struct DialogSeen {
        bool offerPageRange;
        bool offerSelection;
        bool offerPrintToFile;
        int copies;
    };

    int dialogAnswer = pvn::IDOK;
    std::string outputFile;           // chosen in the print dialog; empty: none
    int copies = 1;
    std::optional<CString> chosenFile;   // the answer of the output file question
    std::deque<int> answers;          // answers to Ask, in order
    std::string previewFile;          // the preview paints into this PDF

    std::vector<CString> asked;
    std::vector<CString> told;
    std::vector<DialogSeen> dialogs;
    int fileQuestions = 0;

    int Ask(const CString& text, UINT, int defaultButton) override {
        asked.push_back(text);
        if (answers.empty()) return defaultButton;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Tell(const CString& text, UINT) override { told.push_back(text); }
    std::optional<CString> ChooseFile(bool, const CString&, const CString&, const CString&) override {
        ++fileQuestions;
        return chosenFile;
    }
    int ShowPrintDialog(GPrintDialog& dialog) override {
        dialogs.push_back(DialogSeen{dialog.offerPageRange, dialog.offerSelection, dialog.offerPrintToFile,
                                     dialog.printer->copyCount()});
        if (dialogAnswer != pvn::IDOK) return dialogAnswer;
        dialog.printer->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer->setOutputFileName(QString::fromStdString(outputFile));
        dialog.printer->setCopyCount(copies);
        return pvn::IDOK;
    }
    void ShowPrintPreview(QPrinter&, const std::function<void(QPrinter&)>& paint) override {
        QPrinter preview(QPrinter::HighResolution);
        preview.setOutputFormat(QPrinter::PdfFormat);
        preview.setOutputFileName(QString::fromStdString(previewFile));
        paint(preview);
    }
};

// A tool a test runs to check a printed file (pdftotext, pdfinfo, pdfimages),
// waited for within a minute. CChildProcess starts it with posix_spawn, not as
// QProcess does: QProcess's child shares the test's memory until it runs the
// tool, and ThreadSanitizer's runtime then takes the test process for a forked
// child that may start no more threads.
struct ProgramRun {
    bool started = false;
    int exitCode = -1;     // -1 when it was killed or did not end in time
    std::string output;    // its standard output
};
inline ProgramRun RunProgram(const std::vector<std::string>& arguments) {
    ProgramRun run;
    CChildProcess program;
    run.started = program.Start(arguments);
    if (run.started) run.exitCode = program.Wait(run.output, std::chrono::seconds(60));
    return run;
}

// The text of a PDF file as pdftotext gives it with its layout kept.
// A machine without the tool fails the test with the package to install.
inline std::string PdfText(const std::string& pdf, const std::vector<std::string>& options = {"-layout"}) {
    std::vector<std::string> arguments{"pdftotext"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {pdf, "-"});
    ProgramRun run = RunProgram(arguments);
    if (!run.started) ADD_FAILURE() << "pdftotext does not run: install the Debian package poppler-utils (scripts/setup)";
    return run.exitCode == 0 ? run.output : std::string();
}

// Texts with Chinese characters print through a fallback face that has them;
// the test fails up front, naming the package, when the machine has none.
inline ::testing::AssertionResult HasCjkFace() {
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no installed face has Chinese glyphs: install the Debian package fonts-wqy-microhei (scripts/setup)";
}

// A drive for the reports: large or not, counting the pauses of its status updates.
class PrintTarget : public CTarget {
public:
    explicit PrintTarget(CString parameterPath = CString(), bool large = false)
        : m_path(std::move(parameterPath)), m_large(large) {}
    CString GetDriveParameterPath() override { return m_path; }
    bool IsLargeDrive() override { return m_large; }
    void StopStatusUpdate() override { events.push_back("stop status"); }
    void StartStatusUpdate() override { events.push_back("start status"); }

    std::vector<std::string> events;

private:
    CString m_path;
    bool m_large;
};

// A tree of groups with parameters: each group (index, name) and its
// parameters (index, name, value text, unit, minimum, maximum).
struct ParameterSpec {
    const wchar_t* index;
    const wchar_t* name;
    double value;
    const wchar_t* unit;
    double minimum;
    double maximum;
};
struct GroupSpec {
    const wchar_t* index;
    const wchar_t* name;
    std::vector<ParameterSpec> parameters;
};

inline std::unique_ptr<CParameterGroup> MakeTree(CTarget* drive, const std::wstring& name, const std::wstring& version,
                                                 const std::vector<GroupSpec>& groups) {
    auto root = std::make_unique<CParameterGroup>(drive);
    root->SetName(name);
    root->SetOsVersion(version);
    WORD reg = 100;
    for (const GroupSpec& g : groups) {
        auto group = std::make_unique<CParameterGroup>(root.get(), g.name, g.index, 0, 0, false);
        for (const ParameterSpec& p : g.parameters) {
            // Resolution 100: two decimals.
            auto parameter = std::make_unique<CParameter>(group.get(), p.index, p.name, ++reg, 1, p.minimum,
                                                          p.maximum, 100, p.unit, 8, nullptr, 0);
            parameter->SetValue(static_cast<WORD>(p.value * 100 + 0.5), false);
            group->AddChild(std::move(parameter));
        }
        root->AddChild(std::move(group));
    }
    return root;
}

} // namespace printtest
