// pvnsim: a bus of simulated register, SAP and panel-link drives on a pseudo-terminal, for tests.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "CControlDriveSet.h"
#include "CControlPlaceCommands.h"
#include "CDriveLibrary.h"
#include "CDriveSimulator.h"
#include "CLibraryFrame.h"
#include "CRegisterMapLoader.h"
#include "CServiceDriveSet.h"
#include "CSimOptions.h"
#include "LanguageLibrary.h"
#include "SerialPortMap.h"

namespace {
// The drives of the library, unless a --drive claims one of their nodes.
bool AddLibraryDrives(CDriveSimulator& simulator, CServiceDriveSet& services, const CSimOptions& options,
                      std::string& error) {
    CDriveLibrary library;
    if (!library.Load(options.libraryFolder, options.libraryNodes, error)) return false;
    // Checked before Install, so a clash ends the start with no library drive on the bus.
    for (const CDriveLibrary::Drive& drive : library.Drives())
        for (const CSimOptions::DriveSpec& spec : options.drives)
            if (spec.node == drive.entry->node) {
                error = "node " + std::to_string(spec.node) + " is taken by the drive library";
                return false;
            }
    library.Install(simulator, services);
    return true;
}

// Register and panel-link drives get their command, status and watchdog behaviour;
// SAP drive models carry their own.
void AddControl(CDriveSimulator& simulator, CServiceDriveSet& services, CControlDriveSet& controls) {
    for (std::uint16_t node = 1; node <= 247; ++node) {
        // Panel-link nodes are picked out first, and SAP nodes are excluded by name below, so
        // neither is given register control even if the simulator reports a drive at the node.
        if (CPanelLinkDriveModel* panelLink = services.PanelLink(node)) {
            controls.AddPanelLinkControl(node, *panelLink);
        } else if (!services.Sap(node) && simulator.Drive(node) != nullptr) {
            controls.AttachRegisterDrive(node);
        }
    }
}

bool AddDrives(CDriveSimulator& simulator, CServiceDriveSet& services, const CSimOptions& options, std::string& error) {
    // Library drives go on first; an empty folder name means that no library is used.
    if (!options.libraryFolder.empty() && !AddLibraryDrives(simulator, services, options, error)) return false;
    for (const CSimOptions::DriveSpec& spec : options.drives) {
        if (spec.driveType == CSimOptions::kSapDrive) {
            services.AddSapDrive(spec.node, CSAPDriveModel::Sample());
            continue;
        }
        if (spec.driveType == CSimOptions::kPanelLinkDrive) {
            services.AddPanelLinkDrive(spec.node, CPanelLinkDriveModel::Sample());
            continue;
        }
        CRegisterMap registers = CRegisterMapLoader::BuiltIn(spec.driveType, spec.model);
        if (!spec.mapFile.empty()) {
            // Starts from an empty map, so that the file's registers replace the built-in ones
            // instead of mixing with them.
            registers = CRegisterMap();
            if (!CRegisterMapLoader::FromFile(spec.mapFile, registers, error)) return false;
        }
        simulator.AddDrive(spec.node, spec.driveType, std::move(registers));
    }
    return true;
}

// The signals that end the simulator, its port link removed: Ctrl+C, kill, and
// the hang-up of a closed terminal.
sigset_t StopSignals() {
    // Used both for the mask in main and for the descriptor in Serve; the two sets must agree, or
    // a signal would be blocked without being read, or would end the process by its default
    // action.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

// Runs until a stop signal, carrying out the lines written to the control FIFO.
void Serve(CServiceDriveSet& services, CControlDriveSet& controls, int control) {
    const sigset_t signals = StopSignals();
    // A signalfd reports only signals that are blocked, which main has seen to before it calls
    // Serve.
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {control, POLLIN, 0}};
        // Without a FIFO, control is -1 and only the signal descriptor is polled. A failed poll,
        // such as an interrupted one, is tried again.
        if (poll(fds, control >= 0 ? 2 : 1, -1) < 0) continue;
        // Looked at before the FIFO, so a stop signal wins over commands that are waiting.
        if (fds[0].revents & POLLIN) break;
        char chunk[256];
        const ssize_t got = read(control, chunk, sizeof(chunk));
        if (got <= 0) continue;
        // A read can end in the middle of a line or hold several. After "a\nb" the loop below
        // carries out a, and b stays in pending until its line end arrives.
        pending.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string error;
            const std::string line = pending.substr(0, end);
            const bool done = CControlPlaceCommands::Handles(line)
                                  ? CControlPlaceCommands::Execute(controls, line, error)
                                  : services.Execute(line, error);
            // endl flushes, so a test that reads through a pipe gets the answer at once.
            std::cout << (done ? "ok" : "error: " + error) << std::endl;
        }
    }
    close(signalFd);
}
} // namespace

int main(int argc, char** argv) {
    CSimOptions options;
    std::string error;
    // Help is honoured even if the rest of the command line is wrong, and exits with 0. A faulty
    // command line exits with 2, a later failure to start with 1.
    if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), error) || options.help) {
        if (options.help) {
            std::cout << CSimOptions::Help() << CControlPlaceCommands::Help();
            return 0;
        }
        std::cerr << "pvnsim: " << error << "\n" << CSimOptions::Usage() << "pvnsim --help tells more.\n";
        return 2;
    }
    const sigset_t signals = StopSignals();
    // New threads inherit this mask. A thread that left the signals unblocked could receive one
    // and end the process by default, before Serve returns and the cleanup runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);   // before any thread starts

    // The object model's readers report faulty lines of the library's files in its
    // numbered texts; without them a fault would go unnoticed.
    pvn::LanguageLibrary english;
    if (!options.libraryFolder.empty()) {
        std::error_code failed;
        // Finds the text library beside the program, whatever the working directory is. If the
        // link cannot be read, the path is empty and the bare file name is tried.
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (!english.Load((program.parent_path() / "libpvneng.so").string())) {
            std::cerr << "pvnsim: " << english.ErrorText().ToUtf8() << "\n";
            return 1;
        }
        // Has to be set before AddDrives reads the library's files. The object is passed by
        // address and lives until main returns.
        CLibraryFrame::SetResourceHandle(&english);
    }

    CDriveSimulator simulator;
    // Built on the simulator and declared after it, so it is destroyed first.
    CServiceDriveSet services(simulator);
    simulator.SetPacing(options.pacingBaud);
    simulator.SetEcho(options.echo);
    const std::string folder = options.portsFolder.empty() ? pvn::SerialPortMap::PortsFolder() : options.portsFolder;
    if (!AddDrives(simulator, services, options, error)) {
        std::cerr << "pvnsim: " << error << "\n";
        return 1;
    }
    CControlDriveSet controls(simulator);
    // Runs after AddDrives because it finds the drives by asking for each node, and before Start
    // so that the bus comes up with their control behaviour in place.
    AddControl(simulator, services, controls);
    if (!simulator.Start(options.comNumber, folder, error)) {
        std::cerr << "pvnsim: " << error << "\n";
        return 1;
    }
    // Stays -1 without a FIFO, which both Serve and the cleanup at the end test for.
    int control = -1;
    if (!options.controlFifo.empty()) {
        // A FIFO left by an earlier run would make mkfifo fail, since it refuses a path that
        // exists.
        unlink(options.controlFifo.c_str());
        // Opened for reading and writing so that the FIFO never reports end of file.
        if (mkfifo(options.controlFifo.c_str(), 0600) != 0 || (control = open(options.controlFifo.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
            std::cerr << "pvnsim: cannot create control FIFO " << options.controlFifo << "\n";
            return 1;
        }
    }
    // Printed when both the bus and the FIFO are ready, and flushed, so a test can wait for this
    // line before it opens either.
    std::cout << "pvnsim: COM" << options.comNumber << " -> " << simulator.SlavePath() << " (" << simulator.LinkPath() << ")" << std::endl;
    Serve(services, controls, control);
    // Reached after a stop signal; the bus is stopped before the FIFO is closed and its name
    // removed.
    simulator.Stop();
    if (control >= 0) {
        close(control);
        unlink(options.controlFifo.c_str());
    }
    return 0;
}
