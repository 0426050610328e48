/*
 * Gives GUI tests scratch folders, shared language tables, event pumping and widget pictures. The
 * text source that ScopedTexts sets is global to the process, so it affects code outside the
 * test's own objects too. Both snapshot functions run ProcessEvents first, so that pending layout
 * and paint work is done before a widget is grabbed.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "AppTexts.h"
#include "CLibraryFrame.h"

namespace guitest {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pvn2-gui-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, error);
}

void TempFolder::Write(const std::string& name, const std::string& content) const {
    std::ofstream(File(name), std::ios::binary) << content;
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempFolder::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

namespace {
const pvn::LanguageLibrary& Load(const char* name) {
    auto* library = new pvn::LanguageLibrary;   // lives for the whole test run
    if (!library->Load(std::string(PVN_BIN_DIR) + "/" + name)) throw std::runtime_error(name);
    return *library;
}
} // namespace

const pvn::LanguageLibrary& English() {
    // Loaded at the first call; if Load throws, the static stays uninitialised and the next call
    // tries again.
    static const pvn::LanguageLibrary& library = Load("libpvneng.so");
    return library;
}

const pvn::LanguageLibrary& German() {
    static const pvn::LanguageLibrary& library = Load("libpvnger.so");
    return library;
}

ScopedTexts::ScopedTexts(const pvn::LanguageLibrary& library) {
    AppTexts::SetLibrary(&library);
    CLibraryFrame::SetResourceHandle(&library);
}

ScopedTexts::~ScopedTexts() {
    // Clears the source rather than restoring an earlier one, so after a nested scope ends the
    // outer one has no texts either.
    AppTexts::SetLibrary(nullptr);
    CLibraryFrame::SetResourceHandle(nullptr);
}

bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // Asks once more, as the condition may have become true since the loop's check; a limit of
        // zero therefore processes no events.
        if (std::chrono::steady_clock::now() >= end) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void SaveSnapshot(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
    if (!folder || !*folder || !widget) return;
    ProcessEvents();
    widget->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

void SaveScreenSnapshot(QWidget* window, const std::string& name) {
    const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
    if (!folder || !*folder || !window) return;
    ProcessEvents();
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    QWidgetList others = QApplication::topLevelWidgets();
    // Modal windows lie over the others, the active one on top.
    std::stable_partition(others.begin(), others.end(), [](const QWidget* w) { return !w->isModal(); });
    // Both partitions keep the relative order: with M1 active, M1, A, M2 becomes A, M1, M2 and
    // then A, M2, M1, and the last is painted on top.
    std::stable_partition(others.begin(), others.end(),
                          [](const QWidget* w) { return w != QApplication::activeModalWidget(); });
    for (QWidget* other : others) {
        if (other == window || !other->isVisible() || other->windowType() == Qt::Desktop) continue;
        // Screen positions become positions in the picture: with the window at (100, 50), a dialog
        // at (140, 90) is drawn at (40, 40). What lies beyond the window's edges is cut off.
        painter.drawPixmap(other->mapToGlobal(QPoint(0, 0)) - origin, other->grab());
    }
    painter.end();
    picture.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

void ProcessEvents() {
    // Handling an event or deleting an object can post further events, which the next round picks
    // up; the fixed count ends the loop even if events keep coming.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Objects released with deleteLater go only from an event loop otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace guitest
