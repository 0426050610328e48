#pragma once
// Small helpers of the GUI tests: a scratch folder, the language tables, and a
// bounded wait that keeps the event loop running.
#include <chrono>
#include <functional>
#include <string>

#include "CString.h"
#include "LanguageLibrary.h"

class QWidget;

namespace guitest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    CString PathC() const { return CString::FromUtf8(m_path); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;   // "" when missing
    bool Exists(const std::string& name) const;

private:
    std::string m_path;
};

// The shipped language tables, loaded once from the build's bin folder.
const pvn::LanguageLibrary& English();
const pvn::LanguageLibrary& German();

// Makes a table the program's and the object model's text source while it lives.
class ScopedTexts {
public:
    explicit ScopedTexts(const pvn::LanguageLibrary& library);
    ~ScopedTexts();
};

// With PVN2_GUI_SNAPSHOT_DIR set, renders the widget to "<dir>/<name>.png" so
// that a person can look at it; otherwise nothing.
void SaveSnapshot(QWidget* widget, const std::string& name);
// The same for a window with the other windows shown over it (boxes, dialogs),
// each where it lies on the screen; the same picture on every platform.
void SaveScreenSnapshot(QWidget* window, const std::string& name);

// Processes events until the condition holds or the limit passes; the result
// is the condition's last value. The default limit is generous: on a machine
// busy with other work the program's threads and the simulator's may wait long
// for a core, and a condition that holds ends the wait at once.
bool PollUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
// Processes the events waiting now (and those they post), a few rounds.
void ProcessEvents();

} // namespace guitest
