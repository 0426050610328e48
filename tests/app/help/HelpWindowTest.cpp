// Help in the program's own window: F1 and the Help menu open their topic of the
// language's help folder there, and nothing is handed to an outside program
// (the desktop's handlers for files and web addresses are watched); links between
// topics, Back and Forward, the contents list and the sequence programming tool's
// page work inside the window; a link out of the folder opens nothing.
#include <QDesktopServices>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "CHelpDisplay.h"
#include "CHelpWindow.h"
#include "CommandIds.h"
#include "ShellFixture.h"

namespace {

// Stands in for the desktop: records every address the program hands out.
class DesktopWatch : public QObject {
    Q_OBJECT
public:
    DesktopWatch() {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~DesktopWatch() override {
        for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QString> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url.toString()); }
};

std::string FileName(const QString& path) { return std::filesystem::path(path.toStdString()).filename().string(); }

class HelpWindow : public ShellFixture {
protected:
    // The program started with the language's library and its own help window.
    [[nodiscard]] CMainFrame* StartWithHelpWindow(const char* ini = "[Startup]\nStartInOnlineMode=0\n") {
        MakeApp(ini);
        m_app->SetHelpOpener({});
        return Started(m_app->InitInstance());
    }
    static CHelpWindow& Window() { return CHelpWindow::Instance(); }
    static QString Page() { return Window().CurrentPage(); }
    static void Follow(const char* link) {
        emit Window().Browser()->anchorClicked(QUrl(QString::fromLatin1(link)));
        guitest::ProcessEvents();
    }
    static QToolButton* Button(const char* name) { return Window().findChild<QToolButton*>(QString::fromLatin1(name)); }

    DesktopWatch m_desktop;
};

TEST_F(HelpWindow, F1OpensTheContextTopicInTheProgramsOwnWindow) {
    CMainFrame* started = StartWithHelpWindow();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    frame.WinHelp(CHelpDisplay::kHelpBase + 154);   // F1 in the communication settings
    ASSERT_TRUE(Window().isVisible());
    EXPECT_EQ(Page().toStdString(), std::string(PVN_BIN_DIR) + "/PVN2Help/comm_settings.html");
    EXPECT_TRUE(Window().Browser()->toPlainText().contains(QStringLiteral("Communication")));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Parvane 2 Help"));
    // The contents list the folder's topics, first the index, and mark the page shown.
    QListWidget* contents = Window().Contents();
    ASSERT_GT(contents->count(), 15);
    EXPECT_EQ(contents->item(0)->text(), QStringLiteral("Parvane 2 Help"));
    ASSERT_NE(contents->currentItem(), nullptr);
    EXPECT_EQ(contents->currentItem()->text(), QStringLiteral("Communication settings"));
    guitest::SaveSnapshot(&Window(), "help_window_f1");

    frame.RouteCommand(Cmd::HelpFinder);   // Help > Contents
    EXPECT_EQ(FileName(Page()), "index.html");
    EXPECT_TRUE(m_desktop.opened.empty()) << m_desktop.opened.front().toStdString();
    EXPECT_TRUE(m_prompt->Messages().empty());
    Exit();
}

// Without a window manager the window has no frame to close it by: its own
// Close button and Escape close it.
TEST_F(HelpWindow, CloseAndEscapeCloseTheWindow) {
    CMainFrame* started = StartWithHelpWindow();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    for (const bool escape : {false, true}) {
        frame.RouteCommand(Cmd::HelpFinder);
        ASSERT_TRUE(Window().isVisible());
        if (escape) {
            QTest::keyClick(Window().Browser(), Qt::Key_Escape);
        } else {
            auto* close = Window().findChild<QPushButton*>(QStringLiteral("helpClose"));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(), QStringLiteral("C&lose"));
            close->click();
        }
        guitest::ProcessEvents();
        EXPECT_FALSE(Window().isVisible()) << (escape ? "Escape" : "Close");
    }
    Exit();
}

TEST_F(HelpWindow, LinksHistoryAndContentsStayInTheWindow) {
    CMainFrame* started = StartWithHelpWindow();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    frame.RouteCommand(Cmd::HelpFinder);
    EXPECT_FALSE(Button("helpBack")->isEnabled());
    Follow("going_online.html");
    EXPECT_EQ(FileName(Page()), "going_online.html");
    ASSERT_TRUE(Button("helpBack")->isEnabled());
    Button("helpBack")->click();
    EXPECT_EQ(FileName(Page()), "index.html");
    ASSERT_TRUE(Button("helpForward")->isEnabled());
    Button("helpForward")->click();
    EXPECT_EQ(FileName(Page()), "going_online.html");

    // The sequence programming tool's page, in the folder's subfolder, links back up.
    Button("helpContents")->click();
    Follow("html/SeqProg.html");
    EXPECT_EQ(Page().toStdString(), std::string(PVN_BIN_DIR) + "/PVN2Help/html/SeqProg.html");
    Follow("../sp_state_diagram.html");
    EXPECT_EQ(FileName(Page()), "sp_state_diagram.html");

    // A web address or a missing page leaves the page as it is.
    Follow("https://example.org/manual.html");
    Follow("no_such_topic.html");
    EXPECT_EQ(FileName(Page()), "sp_state_diagram.html");

    // A row of the contents opens its topic.
    QListWidget* contents = Window().Contents();
    for (int row = 0; row < contents->count(); ++row)
        if (contents->item(row)->text() == QStringLiteral("Results of the Compare Parameters")) contents->setCurrentRow(row);
    emit contents->itemClicked(contents->currentItem());
    EXPECT_EQ(FileName(Page()), "compare_results.html");
    EXPECT_TRUE(m_desktop.opened.empty());
    Exit();
}

TEST_F(HelpWindow, TheGermanLibraryShowsTheGermanFolderAndTheSPToolsPage) {
    CMainFrame* started = StartWithHelpWindow("[Startup]\nStartInOnlineMode=0\n[Language]\nResource=pvnger.dll\n");
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CHelpDisplay(*m_prompt).ShowFileTopic(m_app->GetHelpFilePath() + L"::/html/SeqProg.html");
    EXPECT_EQ(Page().toStdString(), std::string(PVN_BIN_DIR) + "/PVN2HelpGerman/html/SeqProg.html");
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Parvane 2 Hilfe"));
    EXPECT_EQ(Button("helpBack")->text(), QStringLiteral("&Zurück"));
    frame.WinHelp(CHelpDisplay::kHelpBase + 155);
    EXPECT_EQ(FileName(Page()), "monitoring_settings.html");
    EXPECT_TRUE(Window().Folder().endsWith(QStringLiteral("PVN2HelpGerman")));
    EXPECT_TRUE(m_desktop.opened.empty());
    EXPECT_TRUE(m_prompt->Messages().empty());
    Exit();
}

TEST_F(HelpWindow, F1InAModalDialogOpensAWindowTheDialogDoesNotBlock) {
    CMainFrame* started = StartWithHelpWindow();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    {
        QDialog dialog(&frame);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            frame.WinHelp(CHelpDisplay::kHelpBase + 157);
            shown = Window().isVisible() && Window().parentWidget() == &dialog;
            dialog.reject();
        });
        dialog.exec();
        EXPECT_TRUE(shown);
    }
    frame.WinHelp(CHelpDisplay::kHelpBase + 154);   // the dialog and its help window are gone
    EXPECT_EQ(FileName(Page()), "comm_settings.html");
    Exit();
}

// Every topic the context table names is a page of both help folders, and every
// window and dialog whose help opens on its own context has a topic.
TEST(HelpTopics, EveryContextTopicIsAPageInBothLanguages) {
    std::vector<UINT> withTopic;
    for (UINT resource = 0; resource <= 0xFFFF; ++resource) {
        const std::optional<QString> topic = CHelpDisplay::TopicOf(CHelpDisplay::kHelpBase + resource);
        if (!topic) continue;
        withTopic.push_back(resource);
        for (const char* folder : {"PVN2Help", "PVN2HelpGerman"}) {
            const std::string page = std::string(PVN_BIN_DIR) + "/" + folder + "/" + topic->toStdString();
            EXPECT_TRUE(std::filesystem::is_regular_file(page)) << resource << ": " << page;
        }
    }
    std::vector<UINT> contextWindows = {128, 129, 130, 133, 146, 149, 150, 152, 154, 155, 157, 166, 171, 181};
    for (UINT resource = 187; resource <= 198; ++resource) contextWindows.push_back(resource);
    for (const UINT resource : contextWindows)
        EXPECT_NE(std::find(withTopic.begin(), withTopic.end(), resource), withTopic.end()) << resource;
}

TEST(HelpContents, IndexLinksComeFirstInOrderThenTheOtherTopics) {
    guitest::TempFolder folder;
    std::filesystem::create_directories(folder.File("sub"));
    folder.Write("index.html", "<html><head><title>Hilfe &amp; mehr</title></head><body>"
                               "<a href=\"b.html\">Zweites <b>Thema</b></a> <a href=\"sub/a.html\">Erstes</a>"
                               "<a href=\"b.html\">again</a> <a href=\"https://x.org/c.html\">web</a>"
                               "<a href=\"gone.html\">missing</a></body></html>");
    folder.Write("b.html", "<p>no title</p>");
    folder.Write("sub/a.html", "<title>A</title>");
    folder.Write("z.html", "<html><head><title>Letztes Thema</title></head></html>");
    folder.Write("y.html", "<p>no title</p>");
    std::vector<std::pair<std::string, std::string>> shown;
    for (const CHelpWindow::Entry& entry : CHelpWindow::ContentsOf(QString::fromStdString(folder.Path())))
        shown.emplace_back(entry.title.toStdString(), entry.file.toStdString());
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Hilfe & mehr", "index.html"},
                                                                       {"Zweites Thema", "b.html"},
                                                                       {"A", "sub/a.html"},
                                                                       {"y", "y.html"},
                                                                       {"Letztes Thema", "z.html"}}));
}

} // namespace

#include "HelpWindowTest.moc"
