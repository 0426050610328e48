#pragma once
// The one door to the serial bus and the drive protocols. Every drive operation
// returns a 16-bit status, 0 = success; GetErrorMessage gives its text.
// Calls may come from several threads at once: the library serialises them,
// one transaction at a time per port.
#include <vector>

#include "CBusSettings.h"
#include "CString.h"
#include "LanguageLibrary.h"
#include "WinTypes.h"

#define PVNCOM32_API __attribute__((visibility("default")))

class PVNCOM32_API CCommunicationFacade {
public:
    static void SetResourceHandle(pvn::ResourceHandle handle);

    // Bus. SetBusSettings takes the settings and opens (or re-opens) the port:
    // 1 on success, 0 on failure. After a failure the port stays closed and every
    // bus operation returns the status that says why (bad settings, no device).
    static int SetBusSettings(const CBusSettings& settings);
    static CBusSettings GetBusSettings();
    static bool IsPortOpened();
    static int DeInit();                 // closes the port until the next bus operation
    static WORD GetSlaveAddress();

    // Scans the node range of the settings for the first drive: the node found
    // (0 = none), which also becomes the addressed node. largeDrive is 1 for a
    // panel-link drive, whose name and software version texts come with it; a
    // register drive gives 0 and empty texts. Each empty node costs the
    // settings' retries times their time-out (the scan sets retries to 1).
    static WORD ScanBus(int& largeDrive, CString& name, CString& version, CString& text3, CString& text4);
    // Scans the whole node range; the nodes found in node order, true when any.
    static bool ScanBus(std::vector<WORD>& nodes);
    static void CancelScanBus();

    // Registers: without a node the settings' slave address is addressed.
    static WORD ReadRegister(WORD reg, WORD* value);
    static WORD ReadRegister(WORD node, WORD reg, WORD* value);
    static WORD WriteRegister(WORD reg, WORD value);
    static WORD WriteRegister(WORD node, WORD reg, WORD value);
    // Lists of registers (any order, gaps allowed), values and per-register statuses,
    // each holding at least count entries (values and statuses grow to count when
    // shorter). Neighbouring registers travel together, in list order. A status of
    // 0 means that register was done; every other register's status is non-zero.
    // ReadRegisters: 0 all read; kBlockReadDone when the drive refused some
    // registers; else the status that stopped the list (drive lost, port, settings).
    // WriteRegisters: 0 all written; else the status of the first register that
    // failed. A refused write is never reported as done, so a download cannot lose
    // values silently.
    static WORD ReadRegisters(const std::vector<WORD>& registers, std::vector<WORD>& values,
                              std::vector<WORD>& statuses, int count);
    static WORD WriteRegisters(const std::vector<WORD>& registers, const std::vector<WORD>& values,
                               std::vector<WORD>& statuses, int count);

    // Text for a status (second argument reserved, callers pass false).
    static CString GetErrorMessage(WORD status, bool detailed);

    static constexpr WORD kBlockReadDone = 0x8002;
    static constexpr WORD kBlockWriteDone = 0x8006;
};
