#pragma once
// Runs wizard plug-ins headless, as the program runs them, for the wizard tests:
// a definition folder of its own holding the sample drive library and the
// plug-ins under test, the simulator serving the library's drives in-process on
// a private port, drives scanned and built by the object model, and the wizard
// loaded through the object model's own loader. The test scripts the sheet
// (CSheetDriver) and the answers to its messages (CScriptedPrompt), and reads
// back every parameter write the simulated drives received.
//
// Single-threaded use from the test's thread, which is also the GUI thread.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CControlDriveSet.h"
#include "CDriveSimulator.h"
#include "CScriptedPrompt.h"
#include "CServiceDriveSet.h"
#include "CSheetDriver.h"
#include "CString.h"
#include "LanguageLibrary.h"
#include "MessageSink.h"
#include "SharedLibrary.h"
#include "WinTypes.h"

class CSAPDriveModel;
class CTarget;
class CTempPortsFolder;
class QApplication;

// A parameter write as the simulated drive received it.
struct CRecordedWrite {
    WORD node = 0;
    WORD parameter = 0;   // register: group x 100 + index for SAP drives
    WORD value = 0;
    WORD refused = 0;     // the drive's refusal (status or exception code); 0 when taken
};

class CWizardHost {
public:
    using Script = std::function<void(CSheetDriver&)>;

    struct Outcome {
        CString loadError;      // the loader's text; empty when the wizard ran
        int result = -1;        // RunWizard's result
        bool shown = false;     // a sheet came up and the script ran
        bool leftOpen = false;  // the script ended with the sheet still open (closed by the host)
    };

    // The program's GUI application, made on first use (offscreen unless the
    // environment names a platform). Plug-ins show their windows in it.
    static QApplication& Application();

    CWizardHost();
    ~CWizardHost();
    CWizardHost(const CWizardHost&) = delete;
    CWizardHost& operator=(const CWizardHost&) = delete;

    // The definition folder with the sample library, and the simulator with the
    // library's drives at the nodes. The process works in the definition folder
    // (as the program does) until the host goes.
    bool Start(const std::vector<WORD>& nodes, std::string& error);
    const std::filesystem::path& DefinitionFolder() const { return m_folder; }
    // Copies a plug-in built beside the program into the definition folder,
    // under its own file name or the one given.
    bool InstallPlugin(const std::string& builtFile, const std::string& asFile = std::string());
    // The version record ("key=value" texts in its section "pvn_version") of a
    // plug-in built beside the program; empty when the file has none.
    static std::map<std::string, std::string> VersionRecord(const std::string& builtFile);
    // The answer time-out of the drives built from now on (by default the
    // simulated bus's generous one; a paced bus needs more for its long answers).
    void SetBusTimeOut(DWORD milliseconds) { m_timeOut = milliseconds; }
    // The baud rate the bus of the drives built from now on runs at (115200 by
    // default), so that the frame gaps the bus waits are the line's when the
    // simulator paces its answers at a rate of its own.
    void SetBusBaudRate(DWORD baud) { m_baud = baud; }
    // Scans the node and builds its drive as the program does, scanning again
    // for a while when a scan found nothing; null with the last error.
    std::unique_ptr<CTarget> BuildDrive(WORD node, std::string& error);

    // Runs the drive's wizard through the object model's loader; the script works
    // the sheet while it is up.
    Outcome RunWizard(CTarget& drive, const Script& script);
    // The drive's wizard plug-in, loaded for as long as the caller keeps it: the
    // runs meanwhile find it loaded, where each run loads and unloads it otherwise
    // (as the program does), with its symbols bound again on each.
    pvn::SharedLibrary KeepWizardLoaded(CTarget& drive);
    // Calls RunWizard of a plug-in file in the definition folder directly.
    Outcome CallRunWizard(const std::string& pluginFile, CTarget* drive, const Script& script = {});

    CScriptedPrompt& Prompt() { return m_prompt; }
    // The runs from now on show the plug-in's own Qt message boxes, as the
    // program shows them, instead of answering through Prompt() (a test that
    // looks at a box as the user sees it works it itself); false goes back.
    void LeaveBoxesToPlugin(bool leave) { m_pluginBoxes = leave; }
    // The library's own message boxes (the object model's), shown meanwhile.
    const std::vector<CString>& LibraryMessages() const { return m_libraryMessages; }
    std::vector<CRecordedWrite> Writes() const;
    void ClearWrites();
    // Called with every write as it is recorded, on the simulator's thread (to
    // inject a fault right after a given write); null removes it.
    void OnWrite(std::function<void(const CRecordedWrite&)> hook);
    CSAPDriveModel* SapDrive(WORD node) { return m_services.Sap(node); }
    CDriveSimulator& Simulator() { return m_simulator; }
    // The control behaviour of the register and panel-link drives (run state,
    // the DC drive's commissioning functions).
    CControlDriveSet& Controls() { return m_controls; }

private:
    // The plug-in file of the drive's wizard in the definition folder.
    std::filesystem::path WizardFile(CTarget& drive) const;
    // Runs the call with the plug-in held loaded and its prompt set to ours.
    Outcome Run(const std::filesystem::path& plugin, const Script& script, const std::function<int(Outcome&)>& call);
    void ObserveWrites(const std::vector<WORD>& nodes);
    void Record(const CRecordedWrite& write);

    pvn::LanguageLibrary m_english;
    std::vector<CString> m_libraryMessages;
    pvn::ScopedMessageHandler m_messages;
    std::unique_ptr<CTempPortsFolder> m_ports;
    std::filesystem::path m_folder;
    std::filesystem::path m_previousFolder;
    CDriveSimulator m_simulator;
    CServiceDriveSet m_services{m_simulator};
    CControlDriveSet m_controls{m_simulator};
    CScriptedPrompt m_prompt;
    mutable std::mutex m_writesLock;
    std::vector<CRecordedWrite> m_writes;
    std::function<void(const CRecordedWrite&)> m_writeHook;
    DWORD m_timeOut = 0;   // the simulated bus's own
    DWORD m_baud = 115200;
    bool m_pluginBoxes = false;
};
