/*
 * Shows the HTML topics of one help folder, with a list of its pages beside them. ShowTopic is the
 * way in: it tests the page, moves the window to an open modal dialog if need be, fills the list
 * when the folder changes and sets the browser's source. List clicks, links, Back and Forward also
 * end in a change of that source, and its sourceChanged signal makes OnSourceChanged mark the
 * matching row. The list must be filled before the source is set, or there is no row to mark.
 */
#include "CHelpWindow.h"

#include <QPushButton>
#include <QKeyEvent>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "AppTexts.h"
#include "CMDIFrameWnd.h"
#include "CWinApp.h"
#include "ShellTexts.h"
#include "UiThread.h"

namespace {

const QString kIndex = QStringLiteral("index.html");
constexpr int kWidestContents = 360;

// A file that cannot be opened reads as empty text, so the searches in TitleOf and ContentsOf just
// find nothing in it.
QString ReadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

QString PlainText(QString html) {
    // Tags go before the entities are decoded: otherwise the "<" and ">" made from "&lt;b&gt;"
    // would be taken for a tag and removed.
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // Titles and link texts may run over several source lines; simplified() makes one line of them
    // for the list.
    return html.simplified();
}

// The page's <title>; `otherwise` for a page without one.
QString TitleOf(const QString& path, const QString& otherwise) {
    // The lazy match stops at the first closing tag, and the dot matches line breaks too, so a
    // title broken over lines is still found.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(ReadPage(path));
    const QString text = match.hasMatch() ? PlainText(match.captured(1)) : QString();
    // A title of nothing but tags or spaces counts as no title.
    return text.isEmpty() ? otherwise : text;
}

// The parent owns the button, and its style supplies the icon; text is the id of the label that
// AppTexts loads.
QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon, UINT text) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(AppTexts::LoadQ(text));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

CHelpWindow& CHelpWindow::Instance() {
    // The pointer clears itself when the window is deleted along with its parent, and the next
    // call then makes a new window. Callers should ask again each time instead of keeping the
    // reference.
    static QPointer<CHelpWindow> window;
    if (!window) {
        // A window of its own that goes with the main window (or at the end of
        // the event loop when there is none).
        const CWinApp* app = CWinApp::Current();
        window = new CHelpWindow(app ? app->GetMainWnd() : nullptr);
        if (!window->parent()) QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *window;
}

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(AppTexts::LoadQ(ShellText::kHelpWindowTitle));
    m_back = MakeButton(this, QStyle::SP_ArrowBack, ShellText::kHelpBack);
    m_forward = MakeButton(this, QStyle::SP_ArrowForward, ShellText::kHelpForward);
    m_home = MakeButton(this, QStyle::SP_DirHomeIcon, ShellText::kHelpContents);
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_forward->setObjectName(QStringLiteral("helpForward"));
    m_home->setObjectName(QStringLiteral("helpContents"));
    // There is no history yet; the backwardAvailable and forwardAvailable connections below switch
    // the buttons from here on.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    // List and browser are made without a parent; the splitter takes them over in addWidget, and
    // the layout gives the splitter to this window.
    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("helpContentsList"));
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpPage"));
    // Links are followed here, and only to pages of the folder (OnAnchorClicked).
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto* splitter = new QSplitter;
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Only the page stretches, so a wider window gives its extra room to the text and not to the
    // list.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 620});

    // Close and Escape close the window also where no window manager gives it a frame.
    auto* close = new QPushButton(AppTexts::LoadQ(ShellText::kHelpClose), this);
    close->setObjectName(QStringLiteral("helpClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {m_back, m_forward, m_home}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(860, 600);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, [this] { ShowTopic(m_folder, kIndex); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &CHelpWindow::OnSourceChanged);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnAnchorClicked);
    // Activation covers the keyboard, itemClicked the single click. Where a style activates on a
    // single click both arrive, and the second only sets the same source again.
    connect(m_contents, &QListWidget::itemActivated, this, &CHelpWindow::OnContentsClicked);
    connect(m_contents, &QListWidget::itemClicked, this, &CHelpWindow::OnContentsClicked);
}

// Builds the list in three passes: index.html, the pages it links to, then the remaining files
// sorted by path. With links to html/b.html and html/a.html and a further html/c.html on disk, the
// order is index, b, a, c. Without an index.html only the last pass yields entries.
std::vector<CHelpWindow::Entry> CHelpWindow::ContentsOf(const QString& folder) {
    const QDir dir(folder);
    std::vector<Entry> entries;
    // Compares paths as plain text, so each pass must give them in the same form: relative to the
    // folder and cleaned.
    auto listed = [&entries](const QString& file) {
        return std::any_of(entries.begin(), entries.end(), [&file](const Entry& e) { return e.file == file; });
    };
    if (dir.exists(kIndex)) entries.push_back({TitleOf(dir.filePath(kIndex), kIndex), kIndex});
    // The excluded characters keep out addresses with a scheme (":") and links to a place within a
    // page ("#"). A page linked only in that second way is still found by the directory search
    // below.
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:]+\\.html)\"[^>]*>(.*?)</a>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& match : link.globalMatch(ReadPage(dir.filePath(kIndex)))) {
        const QString file = QDir::cleanPath(match.captured(1));
        // cleanPath leaves a remaining ".." at the front, so the prefix shows a relative link that
        // climbs out: "html/../../x.html" becomes "../x.html" and is skipped. Repeated links and
        // missing files are dropped too.
        if (file.startsWith(QStringLiteral("..")) || listed(file) || !dir.exists(file)) continue;
        entries.push_back({TitleOf(dir.filePath(file), PlainText(match.captured(2))), file});
    }
    QStringList others;
    QDirIterator pages(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) others << dir.relativeFilePath(pages.next());
    // The directory iterator promises no order; sorting keeps the list the same from run to run.
    others.sort();
    for (const QString& file : others)
        if (!listed(file)) entries.push_back({TitleOf(dir.filePath(file), QFileInfo(file).completeBaseName()), file});
    return entries;
}

void CHelpWindow::LoadContents(const QString& folder) {
    // Another topic of the same folder keeps the list and the history. ShowTopic passes an
    // absolute path, so a relative and an absolute spelling compare equal.
    if (folder == m_folder) return;
    m_folder = folder;
    m_contents->clear();
    for (const Entry& entry : ContentsOf(folder)) {
        auto* item = new QListWidgetItem(entry.title, m_contents);
        // The full path is stored with the row: OnContentsClicked opens it and OnSourceChanged
        // compares it with the shown page.
        item->setData(Qt::UserRole, QDir(folder).filePath(entry.file));
    }
    m_browser->clearHistory();
    // The list as wide as its longest title (with room for a scroll bar), within reason.
    const int wanted = m_contents->sizeHintForColumn(0) + 2 * m_contents->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // This is a lower limit only: titles that need 500 pixels still give 360, and the splitter can
    // make the list wider but not narrower.
    m_contents->setMinimumWidth(std::min(wanted, kWidestContents));
}

bool CHelpWindow::ShowTopic(const QString& folder, const QString& page) {
    PVN_CHECK_UI_THREAD();
    const QString path = QDir(folder).filePath(page);
    QFile file(path);
    // Opened only as a test, before anything changes: on false the window keeps its folder, its
    // page and its owner.
    if (!file.open(QIODevice::ReadOnly)) return false;
    // A modal dialog blocks every window but its own: help asked for in a dialog
    // goes with that dialog while it is open, so that it can be read and scrolled.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner && owner != this && parentWidget() != owner) {
        // setParent hides the window and may lose its place, so the geometry is kept and show()
        // below brings it back. The dialog now owns the window; if the dialog is destroyed, the
        // window goes with it and Instance makes another.
        const QRect place = geometry();
        setParent(owner, Qt::Window);
        setGeometry(place);
    }
    LoadContents(QDir(folder).absolutePath());
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // show() alone would leave a minimized window minimized.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    return true;
}

// Gives the file path without any "#" part of the source, and an empty string before the first
// page.
QString CHelpWindow::CurrentPage() const { return m_browser->source().toLocalFile(); }

void CHelpWindow::OnSourceChanged(const QUrl& source) {
    // toLocalFile drops a "#" part, so a jump within a page still finds that page's row.
    const QString page = QFileInfo(source.toLocalFile()).absoluteFilePath();
    const QSignalBlocker blocker(m_contents);
    // A page that is not in the list leaves no row selected, rather than the row of the page
    // before it.
    m_contents->clearSelection();
    for (int row = 0; row < m_contents->count(); ++row) {
        QListWidgetItem* item = m_contents->item(row);
        if (QFileInfo(item->data(Qt::UserRole).toString()).absoluteFilePath() != page) continue;
        m_contents->setCurrentItem(item);
        break;
    }
}

void CHelpWindow::OnContentsClicked() {
    if (QListWidgetItem* item = m_contents->currentItem())
        m_browser->setSource(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
}

void CHelpWindow::OnAnchorClicked(const QUrl& link) {
    // Only topic files of the program's help are shown; a link anywhere else
    // (a web address, a missing file) leaves the page as it is.
    const QUrl target = m_browser->source().resolved(link);
    // The link was resolved against the shown page, not the folder: "b.html" on html/a.html means
    // html/b.html.
    if (!target.isLocalFile()) return;
    const QFileInfo file(target.toLocalFile());
    if (!file.isFile()) return;
    // The whole URL is passed on, not just the file, so that a "#" part still scrolls to its
    // place.
    m_browser->setSource(target);
}

void CHelpWindow::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier held goes to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
