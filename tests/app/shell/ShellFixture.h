#pragma once
// The program's application object over a scratch settings folder, with a
// scripted prompt. Start-up's document steps are recorded instead of scanning the
// bus; help pages are recorded instead of opened.
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "CDocument.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"

class TestMainApp : public CMainApp {
public:
    TestMainApp(std::unique_ptr<ScriptedPrompt> prompt, const CString& folder) : CMainApp(std::move(prompt), folder) {}

    bool OpenOnlineDocument() override {
        steps.push_back("online");
        return onlineResult;
    }
    bool NewOfflineDocument(bool forceOnline) override {
        steps.push_back(forceOnline ? "offline, force online offered" : "offline");
        return false;
    }
    QStringList Arguments() const override { return arguments; }
    // A file named on the command line: recorded by its name; opened when the
    // online start would have been (onlineResult).
    CDocument* OpenDocumentFile(const CString& path) override {
        steps.push_back("open " + QFileInfo(QString::fromStdWString(path.str())).fileName().toStdString());
        return onlineResult ? &opened : nullptr;
    }

    std::vector<std::string> steps;
    bool onlineResult = false;
    QStringList arguments;
    CDocument opened;
};

class ShellFixture : public ::testing::Test {
protected:
    ~ShellFixture() override {
        m_app.reset();
        guitest::ProcessEvents();
    }

    // Writes cpvn2.ini (unless null) and makes the application object.
    TestMainApp& MakeApp(const char* ini = "[Startup]\nStartInOnlineMode=0\n") {
        if (ini) m_settings.Write("cpvn2.ini", ini);
        auto prompt = std::make_unique<ScriptedPrompt>();
        m_prompt = prompt.get();
        m_app = std::make_unique<TestMainApp>(std::move(prompt), m_settings.PathC());
        m_app->SetHelpOpener([this](const QUrl& url) {
            m_opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        return *m_app;
    }
    // Start-up as the program runs it; the frame is there afterwards. Null, and
    // the test failed with what the program told, when it did not start: the
    // caller stops there (ASSERT_TRUE(Start(...))).
    [[nodiscard]] CMainFrame* Start(const char* ini = "[Startup]\nStartInOnlineMode=0\n") {
        MakeApp(ini);
        return Started(m_app->InitInstance());
    }
    // The frame after InitInstance gave `initialised`; null, and the test
    // failed with what the program told, when there is none.
    CMainFrame* Started(bool initialised) {
        if (!initialised || !m_app->GetMainFrame()) {
            std::string told;
            for (const CString& message : m_prompt->Messages()) told += "\n  " + message.ToUtf8();
            ADD_FAILURE() << "the program did not start; told:" << told;
            return nullptr;
        }
        guitest::ProcessEvents();
        return m_app->GetMainFrame();
    }
    // The end of the run: the frame goes, then the exit.
    int Exit() {
        m_app->DestroyMainWnd();
        return m_app->ExitInstance();
    }

    guitest::TempFolder m_settings;
    ScriptedPrompt* m_prompt = nullptr;
    std::unique_ptr<TestMainApp> m_app;
    std::vector<std::string> m_opened;
};
