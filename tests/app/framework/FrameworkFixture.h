/*
 * Lets a test open documents through a document template and read back, in order, what was called
 * on them. The fixture builds the application with its scripted prompt, template and main frame;
 * NewDocument then opens a document through that template, and overrides in the document and view
 * append to one shared journal. The journal outlives a test, so the fixture empties it before
 * building the application.
 */
#pragma once
// A frame application with one document template over a document and a view
// that record what happens to them, and a scripted prompt.
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CMultiDocTemplate.h"
#include "CView.h"
#include "CWinApp.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"

namespace frametest {

// Being inline, the function shares its one static vector among all sources that include this
// header.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class TestDocument : public CDocument {
public:
    bool acceptNew = true;
    // The base runs even when acceptNew is false; the flag only turns its success into a refusal.
    bool OnNewDocument() override {
        Journal().push_back("new");
        return CDocument::OnNewDocument() && acceptNew;
    }
    void DeleteContents() override { Journal().push_back("delete contents"); }
    // Writes no file and reports success: saving to "a.txt" leaves just the entry "save a.txt".
    bool OnSaveDocument(const CString& path) override {
        Journal().push_back("save " + path.ToUtf8());
        return true;
    }
    using CCmdTarget::MapCommand;
    using CCmdTarget::MapUpdate;
};

class TestView : public QLabel, public CView {
public:
    QWidget* GetWidget() override { return this; }
    void OnInitialUpdate() override { Journal().push_back("initial update"); }
    void OnActivateView(bool activate) override { Journal().push_back(activate ? "activate" : "deactivate"); }
    using CCmdTarget::MapCommand;
    using CCmdTarget::MapUpdate;
};

class TestChild : public CMDIChildWnd {
public:
    using CCmdTarget::MapCommand;
    using CCmdTarget::MapUpdate;
};

class TestFrame : public CMDIFrameWnd {
public:
    using CCmdTarget::MapCommand;
    using CCmdTarget::MapUpdate;
};

class TestApp : public CWinApp {
public:
    static constexpr UINT kTemplateId = 129;   // the browser's document string
    explicit TestApp(std::unique_ptr<ScriptedPrompt> prompt) : CWinApp(std::move(prompt)) {
        AddDocTemplate(std::make_unique<CMultiDocTemplate>(
            kTemplateId, [] { return std::make_unique<TestDocument>(); }, [] { return new TestChild; },
            [] { return new TestView; }));
        SetMainWnd(std::make_unique<TestFrame>());
        GetMainWnd()->SetAppTitle("App");
    }
    // The cast holds because the constructor installs a TestFrame as main window.
    TestFrame& Frame() { return static_cast<TestFrame&>(*GetMainWnd()); }
    CMultiDocTemplate& Template() { return *GetDocTemplates().front(); }
    using CCmdTarget::MapCommand;
    using CCmdTarget::MapUpdate;
};

class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture() : m_texts(guitest::English()) {
        Journal().clear();
        auto prompt = std::make_unique<ScriptedPrompt>();
        // Taken before the move, which leaves the local pointer empty; the application's side owns
        // the prompt from then on.
        m_prompt = prompt.get();
        m_app = std::make_unique<TestApp>(std::move(prompt));
    }
    ~FrameworkFixture() override {
        // The application goes first, so events its teardown leaves queued are processed while
        // m_texts still exists.
        m_app.reset();
        guitest::ProcessEvents();
    }

    TestDocument* NewDocument() {
        auto* document = static_cast<TestDocument*>(m_app->Template().OpenDocumentFile(nullptr));
        guitest::ProcessEvents();
        return document;
    }
    // The document needs at least one view, since front() on an empty list is undefined.
    TestView* ViewOf(CDocument* document) { return static_cast<TestView*>(document->GetViews().front()); }
    TestChild* FrameOf(CDocument* document) {
        return static_cast<TestChild*>(document->GetViews().front()->GetParentFrame());
    }

    // Declared first, so it is built before the application and destroyed after it.
    guitest::ScopedTexts m_texts;
    ScriptedPrompt* m_prompt = nullptr;
    std::unique_ptr<TestApp> m_app;
};

} // namespace frametest
