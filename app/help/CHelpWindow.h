#pragma once
// The program's own help window: the topics of one help folder in a text
// browser, with the folder's contents list beside it and Back, Forward and
// Contents above. Links between topics open in the window; links out of the
// folder open nothing. One window serves the whole program (Instance).
#include <QWidget>

class QListWidget;
class QTextBrowser;
class QToolButton;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // The window of the running program, made on first use; it lives until the
    // application object goes.
    static CHelpWindow& Instance();

    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the page (a topic file inside `folder`) with the folder's contents
    // list, and brings the window up. false when the page cannot be read.
    bool ShowTopic(const QString& folder, const QString& page);

    QString Folder() const { return m_folder; }
    QString CurrentPage() const;   // the shown file's absolute path
    QTextBrowser* Browser() const { return m_browser; }
    QListWidget* Contents() const { return m_contents; }

    // The contents of a folder: its index.html, the topics it links to in their
    // order, then any other topic; each by its <title> (a linked page without one
    // by its link's text, another by its file name).
    struct Entry {
        QString title;
        QString file;   // relative to the folder
    };
    static std::vector<Entry> ContentsOf(const QString& folder);

protected:
    // Escape closes the window, as its Close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadContents(const QString& folder);
    void OnSourceChanged(const QUrl& source);
    void OnContentsClicked();
    void OnAnchorClicked(const QUrl& link);

    QString m_folder;
    QTextBrowser* m_browser;
    QListWidget* m_contents;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_home;
};
