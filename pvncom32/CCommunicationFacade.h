#pragma once
// The one door to the serial bus and the drive protocols. Every drive operation
// returns a 16-bit status, 0 = success; GetErrorMessage gives its text.
// Calls may come from several threads at once: the library serialises them,
// one transaction at a time per port.
#include <functional>
#include <memory>
#include <vector>

#include "CBusSettings.h"
#include "CLineHealth.h"
#include "CString.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "ILinePort.h"
#include "LanguageLibrary.h"
#include "WinTypes.h"

#define PVNCOM32_API __attribute__((visibility("default")))

#include "CCommunicationEventListener.h"
#include "CCommunicationObject.h"
#include "CDriveObject.h"
#include "CDriveTextsObject.h"
#include "CFaultLoggerObject.h"
#include "CMassStorageDeviceObject.h"
#include "CPanelDisplayObject.h"
#include "CParameterObject.h"
#include "CParameterSignalGroupObject.h"
#include "CSAPObject.h"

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
    // The bus runs over this line (its bytes and its clock) in place of the
    // device the settings name, from the next bus operation on; nullptr: the
    // device again. Not owned: it outlives its use.
    static void UseLine(ILinePort* line);
    // The lost-drive watch, per node: node 0 or 0xFFFF, and the forms without
    // a node, mean the addressed node. Operations on one node never count
    // against another, so a scan of empty addresses loses no drive. The rule,
    // its number and its body, is the line's health's (CLineHealth).
    //
    // Operations on the node since it last gave a usable answer (a value, an
    // acknowledgement or a refusal) that got none (every attempt unanswered,
    // garbled or answered too late, the port failing); silentMs is how long
    // ago the first of them began. 0 while the drive answers.
    static unsigned GetUnansweredOperations(DWORD& silentMs);
    static unsigned GetUnansweredOperations(WORD node, DWORD& silentMs);
    // True when the node's drive counts as lost (after kLostDriveOperations
    // such operations at least, most of its operations failing; silent,
    // garbling or answering too late for longer than a passing fault).
    // silentMs: how long ago the first failure of that trouble began.
    static bool HasLostTheDrive(WORD node, DWORD& silentMs);
    // The rule's numbers: operations in a row, and the time that many
    // unanswered operations take with the settings in use (each every
    // attempt's time-out), in milliseconds.
    static constexpr unsigned kLostDriveOperations = CLineHealth::kLostAfterOperations;
    static DWORD GetLostDriveTime();
    // What came from the node in place of usable answers: nothing, garbled
    // answers or late ones; for a drive declared lost, what made it lost.
    static pvn::comm::LineFault GetLineFault(WORD node);
    // The node's drive was found lost: until the next scan, new bus settings
    // or an answer, every operation on the node fails at once with kNoAnswer
    // (nothing waits for a drive that is gone). Other nodes are asked as before.
    static void DeclareDriveLost();
    static void DeclareDriveLost(WORD node);
    static bool IsDriveLostDeclared();
    static bool IsDriveLostDeclared(WORD node);
    // The handler is called, on the thread of whichever operation it was,
    // when the node's drive comes to count as lost (HasLostTheDrive); it must
    // only post and return. One handler at a time; Clear removes it only for
    // its owner.
    static void SetDriveLostHandler(const void* owner, std::function<void()> handler);
    static void SetDriveLostHandler(const void* owner, WORD node, std::function<void()> handler);
    static void ClearDriveLostHandler(const void* owner);

    // Scans the node range of the settings for the first drive: the node found
    // (0 = none), which also becomes the addressed node. largeDrive is 1 for a
    // panel-link drive, whose name and software version texts come with it; a
    // register drive gives 0 and empty texts. Each empty node costs the
    // settings' retries times their time-out (the scan sets retries to 1).
    static WORD ScanBus(int& largeDrive, CString& name, CString& version, CString& text3, CString& text4);
    // Scans the whole node range; the nodes found in node order, true when any.
    static bool ScanBus(std::vector<WORD>& nodes);
    // Ends the scan under way, or the scan about to start in an open scan window.
    static void CancelScanBus();
    // A scan window, opened by a caller about to scan (before it starts the
    // thread that scans, say) and closed when that scan is over; windows nest.
    // A cancel in the window also ends a scan whose loop has not started yet;
    // a cancel outside every window and scan is dropped.
    static void BeginScanBus();
    static void EndScanBus();
    class ScanBusWindow {
    public:
        ScanBusWindow() { BeginScanBus(); }
        ~ScanBusWindow() { EndScanBus(); }
        ScanBusWindow(const ScanBusWindow&) = delete;
        ScanBusWindow& operator=(const ScanBusWindow&) = delete;
    };

    // A Stop: the operations the calling thread makes while a StopCommand
    // lives go to the wire, with all their attempts, whatever the bus
    // believes of the drive (a drive declared lost is asked too), and before
    // the operations of other threads that wait for the port. Nothing the
    // library knows keeps a Stop from the drive.
    static void BeginStopCommand();
    static void EndStopCommand();
    class StopCommand {
    public:
        StopCommand() { BeginStopCommand(); }
        ~StopCommand() { EndStopCommand(); }
        StopCommand(const StopCommand&) = delete;
        StopCommand& operator=(const StopCommand&) = delete;
    };
    // A command word that acts on each write the drive gets (a toggling bit,
    // a reset, a save): the register writes the calling thread makes while a
    // CommandWord lives go out once and are never sent again once the drive
    // may have heard them. Each is done (0) only on the drive's answer, else
    // refused, or not confirmed (kNotConfirmed): the drive's status tells
    // whether it was carried out. Inside a StopCommand the Stop's rule holds.
    static void BeginCommandWord();
    static void EndCommandWord();
    class CommandWord {
    public:
        CommandWord() { BeginCommandWord(); }
        ~CommandWord() { EndCommandWord(); }
        CommandWord(const CommandWord&) = delete;
        CommandWord& operator=(const CommandWord&) = delete;
    };

    // The request frames the calling thread has put on the wire so far (a
    // count that only grows): a command whose count did not move never
    // reached the drive's line.
    static unsigned long FramesSentOnThisThread();

    // The frame trace: every frame the bus sends and receives, with the moment
    // and what the master made of it, goes to the trace while one is set (none
    // by default; nullptr ends it). Called on the thread of the operation with
    // the port held: the trace copies and returns, and calls nothing of the bus.
    static void SetFrameTrace(std::shared_ptr<IFrameTrace> trace);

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

    // Panel-link protocol of large drives, at the addressed node (ReadFaultText:
    // node 0 = the addressed one). Values are the drive's raw 32 bits.
    static WORD PLReadParameterValue(WORD group, WORD index, DWORD& value);
    // On success stored holds the value the drive stored.
    static WORD PLStoreParameterValue(WORD group, WORD index, DWORD value, DWORD& stored);
    static WORD PLWriteOperationalParameterValue(WORD group, WORD index, DWORD value);
    // 17: no parameter at this index (also at and past a group's last index).
    static WORD PLReadParameterInfo1(WORD group, WORD index, WORD& dataType, WORD& format, DWORD& value,
                                     CString& name, CString& text, int& hasNextIndex, WORD& word, WORD& nextIndex);
    static WORD PLReadParameterInfo2(WORD group, WORD index, DWORD& minimum, DWORD& maximum, CString& unit);
    static WORD PLReadParameterInfo3(WORD group, WORD index, WORD value, CString& text);
    // list 1: parameter groups, 2: signal groups; segments count from 1, more = 0 after the last.
    static WORD PLInitListGroups(WORD list);
    static WORD PLReadGroupListSegment(WORD segment, int& more, std::vector<BYTE>& groups);
    static WORD PLReadGroupInfo(WORD group, WORD& lastIndex, WORD& firstIndex, CString& name);
    // requested: 0 ask, 1 take or keep tool control, 2 give it back; mode 1 = under tool control.
    static WORD PLChangeControlMode(WORD requested, WORD& mode);
    static void PLRequestWatchDog();
    static WORD PLReadFaultText(WORD node, CString& text, WORD& code);
    // Events of a panel-link drive go to the listener (not owned; null removes it).
    static void PLSetCommunicationEventListener(CCommunicationEventListener* listener);

    // The SAP service objects: owned by the library, never null. Every operation
    // takes the node first (0 or 0xFFFF: the addressed node).
    static CDriveObject* SAPGetDrive();
    static CSAPObject* SAPGetSAP();
    static CParameterObject* SAPGetParameterObject();
    static CParameterSignalGroupObject* SAPGetParameterSignalGroupObject();
    static CDriveTextsObject* SAPGetDriveTextsObject();
    static CFaultLoggerObject* SAPGetFaultLoggerObject();
    static CPanelDisplayObject* SAPGetPanelDisplayObject();
    static CCommunicationObject* SAPGetCommunication();
    static CMassStorageDeviceObject* SAPGetMassStorageDeviceObject();
    // True while a mass-storage file transfer runs.
    static bool SAPIsBackgroundMessagingInProgress();

    // Text for a status (second argument reserved, callers pass false).
    static CString GetErrorMessage(WORD status, bool detailed);

    static constexpr WORD kBlockReadDone = 0x8002;
    static constexpr WORD kBlockWriteDone = 0x8006;
};
