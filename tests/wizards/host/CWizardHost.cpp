#include "CWizardHost.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QTimer>

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "BuildDriveOnBus.h"
#include "CBusSettings.h"
#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CDriveLibrary.h"
#include "CErrorStorage.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CTempPortsFolder.h"
#include "CWizardLibrary.h"
#include "IWizardPrompt.h"
#include "SharedLibrary.h"
#include "SimulatedBusTiming.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PVN_LEAK_CHECKER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define PVN_LEAK_CHECKER 1
#endif
#ifdef PVN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

// Font configuration keeps caches for the whole process that the leak checker
// of sanitizer builds would report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
// Qt's own worker threads (image scaling) synchronise in code the thread checker
// of sanitizer builds does not see, so it would report races inside Qt.
extern "C" const char* __tsan_default_suppressions() { return "race:libQt6Core.so\nrace:libQt6Gui.so\n"; }

namespace {
constexpr int kPort = 9;

using SetWizardPromptFunction = void (*)(IWizardPrompt*);
using RunWizardFunction = int (*)(CTarget*);

QDialog* FindSheet() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "wizardSheet" && window->isVisible()) return qobject_cast<QDialog*>(window);
    return nullptr;
}

CBusSettings Settings(WORD node, DWORD timeOut, DWORD baud) {
    CBusSettings settings;
    settings.SetCommPort(kPort);
    settings.SetBaudRate(baud);
    // 0: the simulated bus's time-out, which leaves room for a starved thread.
    settings.SetTimeOut(timeOut ? timeOut : simbus::kAnswerTimeOutMs);
    settings.SetRetries(2);
    settings.SetFirstNode(node);
    settings.SetLastNode(node);
    settings.SetUserSettings(1);
    return settings;
}
// Reading the font configuration leaves a few blocks of the font library's
// unreachable in a process whose application is never destroyed. Matching them
// with the suppression above at exit starts the symbolizer, which costs each
// test process a quarter of a second of CPU; read with the leak checker looking
// away, they are not reported at all. Only blocks allocated during this read go
// unwatched.
void ReadFontsUnwatched() {
#ifdef PVN_LEAK_CHECKER
    __lsan::ScopedDisabler unwatched;
#endif
    QFontDatabase::families();
}
} // namespace

QApplication& CWizardHost::Application() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "wizard-host";
    static char* argv[] = {name, nullptr};
    // Kept for the whole process: plug-ins come and go, the application stays.
    static QApplication* application = new QApplication(argc, argv);
    ReadFontsUnwatched();
    return *application;
}

CWizardHost::CWizardHost()
    : m_messages([this](const CString& text, const CString&, UINT style) {
          m_libraryMessages.push_back(text);
          return pvn::MessageSink::DefaultAnswer(style);
      }) {
    Application();
    if (m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) CTarget::SetResourceHandle(&m_english);
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
}

CWizardHost::~CWizardHost() {
    CCommunicationFacade::DeInit();
    m_simulator.Stop();
    if (!m_previousFolder.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(m_previousFolder, ignored);
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
    CTarget::SetResourceHandle(nullptr);
}

bool CWizardHost::Start(const std::vector<WORD>& nodes, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pvnwizard-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a definition folder";
        return false;
    }
    m_folder = pattern;
    std::error_code failed;
    std::filesystem::copy(PVN_DRIVES_DIR, m_folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          failed);
    if (failed) {
        error = "cannot copy the drive library: " + failed.message();
        return false;
    }
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);

    CDriveLibrary library;
    if (!library.Load(m_folder.string(), nodes, error)) return false;
    library.Install(m_simulator, m_services);
    for (const WORD node : nodes)
        if (!m_services.Sap(node) && !m_services.PanelLink(node)) m_controls.AttachRegisterDrive(node);
    ObserveWrites(nodes);
    m_ports = std::make_unique<CTempPortsFolder>();
    return m_simulator.Start(kPort, m_ports->Path(), error);
}

void CWizardHost::ObserveWrites(const std::vector<WORD>& nodes) {
    for (const WORD node : nodes) {
        if (CSAPDriveModel* sap = m_services.Sap(node)) {
            sap->SetWriteObserver([this, node](const CSAPParameterStore::WriteRecord& write) {
                Record({node, static_cast<WORD>(write.group * 100 + write.index), write.value, write.status});
            });
        } else if (CSimulatedDrive* drive = m_simulator.Drive(node); drive && !m_services.PanelLink(node)) {
            drive->SetWriteObserver([this, node](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
                Record({node, reg, value, refused});
            });
        }
    }
}

void CWizardHost::Record(const CRecordedWrite& write) {
    std::lock_guard lock(m_writesLock);
    m_writes.push_back(write);
    if (m_writeHook) m_writeHook(write);
}

void CWizardHost::OnWrite(std::function<void(const CRecordedWrite&)> hook) {
    std::lock_guard lock(m_writesLock);
    m_writeHook = std::move(hook);
}

std::vector<CRecordedWrite> CWizardHost::Writes() const {
    std::lock_guard lock(m_writesLock);
    return m_writes;
}

void CWizardHost::ClearWrites() {
    std::lock_guard lock(m_writesLock);
    m_writes.clear();
}

bool CWizardHost::InstallPlugin(const std::string& builtFile, const std::string& asFile) {
    std::error_code failed;
    std::filesystem::copy_file(std::filesystem::path(PVN_BIN_DIR) / builtFile,
                               m_folder / (asFile.empty() ? builtFile : asFile),
                               std::filesystem::copy_options::overwrite_existing, failed);
    return !failed;
}

namespace {
// The bytes of a 64-bit ELF file's section of that name; empty when it has none.
std::string ElfSection(const std::string& image, const char* name) {
    Elf64_Ehdr header{};
    if (image.size() < sizeof header) return {};
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
    auto section = [&](std::size_t index, Elf64_Shdr& out) {
        const std::size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (at + sizeof out > image.size()) return false;
        std::memcpy(&out, image.data() + at, sizeof out);
        return out.sh_offset + out.sh_size <= image.size();
    };
    Elf64_Shdr names{};
    if (!section(header.e_shstrndx, names)) return {};
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr candidate{};
        if (!section(i, candidate) || candidate.sh_name >= names.sh_size) continue;
        const char* candidateName = image.data() + names.sh_offset + candidate.sh_name;
        if (std::strncmp(candidateName, name, names.sh_size - candidate.sh_name) == 0)
            return image.substr(candidate.sh_offset, candidate.sh_size);
    }
    return {};
}
} // namespace

std::map<std::string, std::string> CWizardHost::VersionRecord(const std::string& builtFile) {
    std::ifstream in(std::filesystem::path(PVN_BIN_DIR) / builtFile, std::ios::binary | std::ios::ate);
    std::string image(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(image.data(), static_cast<std::streamsize>(image.size()));
    const std::string record = ElfSection(image, "pvn_version");
    std::map<std::string, std::string> fields;
    for (std::size_t start = 0; start < record.size();) {
        std::size_t end = record.find('\0', start);
        if (end == std::string::npos) end = record.size();
        const std::string field = record.substr(start, end - start);
        if (const std::size_t equals = field.find('='); equals != std::string::npos)
            fields[field.substr(0, equals)] = field.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

std::unique_ptr<CTarget> CWizardHost::BuildDrive(WORD node, std::string& error) {
    // A scan asks the node once: on a busy machine the simulator's answer may
    // come past the time-out and the scan finds nothing, so scan and
    // construction are repeated for a while, as the user would ask again.
    std::unique_ptr<CTarget> drive =
        BuildDriveOnBus(CString::FromUtf8(m_folder.string()), Settings(node, m_timeOut, m_baud), error);
    if (!drive) error = "no scan found and built the drive at node " + std::to_string(node) + ": " + error;
    return drive;
}

CWizardHost::Outcome CWizardHost::Run(const std::filesystem::path& plugin, const Script& script,
                                      const std::function<int(Outcome&)>& call) {
    Outcome outcome;
    // Held loaded around the call, so the prompt set here is the one the loader's
    // load of the same file sees.
    pvn::SharedLibrary held;
    SetWizardPromptFunction setPrompt = nullptr;
    if (held.Load(plugin.string()))
        setPrompt = reinterpret_cast<SetWizardPromptFunction>(held.Symbol("SetWizardPrompt"));
    if (setPrompt) setPrompt(m_pluginBoxes ? nullptr : &m_prompt);

    QTimer driver;
    driver.setSingleShot(true);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QDialog* sheet = FindSheet();
        if (!sheet) return;
        // The first page may still be reading: the script starts on the page as shown.
        if (sheet->property("pageStep").toBool()) {
            driver.start(10);
            return;
        }
        outcome.shown = true;
        CSheetDriver hands(sheet);
        if (script) script(hands);
        if (hands.IsOpen()) {
            outcome.leftOpen = true;
            sheet->reject();
            // A sheet that asks before it drops changes is told No by default.
            if (hands.IsOpen()) sheet->done(QDialog::Rejected);
        }
    });
    driver.start(0);
    outcome.result = call(outcome);
    driver.stop();
    if (setPrompt) setPrompt(nullptr);
    return outcome;
}

std::filesystem::path CWizardHost::WizardFile(CTarget& drive) const {
    const CString entry = drive.GetDriveInfo() ? drive.GetDriveInfo()->GetWizardPath() : CString();
    const std::filesystem::path named = entry.ToUtf8();
    const CString file = CWizardLibrary::PluginFileName(CString::FromUtf8(named.filename().string()));
    return m_folder / file.ToUtf8();
}

pvn::SharedLibrary CWizardHost::KeepWizardLoaded(CTarget& drive) {
    pvn::SharedLibrary kept;
    kept.Load(WizardFile(drive).string());
    return kept;
}

CWizardHost::Outcome CWizardHost::RunWizard(CTarget& drive, const Script& script) {
    return Run(WizardFile(drive), script, [&drive](Outcome& outcome) {
        int result = -1;
        outcome.loadError = drive.LoadCommissionWizard(result);
        return result;
    });
}

CWizardHost::Outcome CWizardHost::CallRunWizard(const std::string& pluginFile, CTarget* drive, const Script& script) {
    const std::filesystem::path plugin = m_folder / pluginFile;
    return Run(plugin, script, [&plugin, drive](Outcome& outcome) {
        pvn::SharedLibrary library;
        if (!library.Load(plugin.string())) {
            outcome.loadError = library.ErrorText();
            return -1;
        }
        auto run = reinterpret_cast<RunWizardFunction>(library.Symbol("RunWizard"));
        if (!run) {
            outcome.loadError = L"no RunWizard";
            return -1;
        }
        return run(drive);
    });
}
