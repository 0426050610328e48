#pragma once
// A simulated SAP drive: its connection, identification texts, parameters and
// groups, drive texts, the special reference message with its status word,
// faults, alarms and the fault logger, notices and their acknowledgements, the
// exceptions a download left behind (those it was given, and every write the
// drive refused while a download ran), and its mass storage. It turns one request
// payload into one answer payload; the simulator's bus carries the frames. Safe
// to call from the bus thread and a test at once. A request on a connection of
// its own (a Stop's) opens a new connection and is carried out on it in one go,
// as every request is, whatever becomes of its answer on the way back.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "CSAPControlModel.h"
#include "CSAPMassStorage.h"
#include "CSAPParameterStore.h"
#include "CSequenceProgrammeModel.h"
#include "CString.h"
#include "WinTypes.h"

class CSAPDriveModel {
public:
    struct Identity {
        CString softwareVersion = L"2410";
        CString driveType = L"MVR876";
        CString model = L"01-4I-07A2-4";
        WORD sapVersion = 2;
        BYTE language = 0;        // unless parameter 99.01 holds it
        BYTE textSupport = 1;
    };
    struct DownloadException {
        BYTE group = 0;
        BYTE index = 0;
        WORD downloaded = 0;
        BYTE displayFormat = 0;   // for a parameter the drive does not have
        BYTE unitCode = 0;
    };
    struct Acknowledgement {
        WORD version = 0;         // 100 or 101: which form the tool used
        bool flag = false;
        WORD notice = 0;
        WORD code = 0;
        WORD further = 0;
    };
    struct LoggedFault {
        WORD code = 0;
        DWORD seconds = 0;
    };
    using Clock = std::function<std::uint64_t()>;   // milliseconds

    CSAPDriveModel();
    // A small AC drive: signal and parameter groups (99 last in the ring, 17, a
    // group without a name), value lists with gaps, signed, hexadecimal and time
    // formats, protected parameters, unit, fault and alarm texts with gaps, the
    // maintenance counters, a backup image in its mass storage.
    static std::unique_ptr<CSAPDriveModel> Sample();
    // A backup image of the new layout, as a drive of the library keeps it: a
    // header with its subset table (the whole image, user parameter sets 1 and 2)
    // and deterministic content.
    static std::vector<BYTE> LayoutBackupImage();

    std::vector<BYTE> Handle(const std::vector<BYTE>& request);

    // Set-up. The parts are not locked: set them up before the drive serves.
    void SetIdentity(const Identity& identity);
    CSAPParameterStore& Parameters() { return m_parameters; }
    CSAPMassStorage& Storage() { return m_storage; }
    CSAPControlModel& Control() { return m_control; }
    void SetFaultText(WORD code, const CString& text);
    void SetAlarmText(WORD code, const CString& text);
    void AddDownloadException(BYTE kind, const DownloadException& exception);
    void SetClock(Clock clock);

    // Injected behaviour while serving.
    // The next requests answer it (0x9001 or 0x9003), each after a new connection.
    void DropSession(WORD status, int answers = 1);
    // How long the connection served lives without a request (60 s by default):
    // the first request after that answers 0x9001.
    void SetSessionTimeout(std::uint64_t milliseconds);
    void SetGroupListBusy(int answers);      // the next group ring requests answer 0x9206 / 0x9207
    void RaiseFault(WORD code);
    void RaiseAlarm(WORD code);              // 0 clears it
    // The drive's own control takes over, as one does when the PC has gone; it runs on.
    void LeaveBusControl();
    // The limits the drive reports for its reference, in thousandths.
    void SetReferenceLimits(std::int32_t minimum, std::int32_t maximum);
    void PostNotice(WORD notice);
    void SetNewFileInterface(bool newInterface);   // false: no file directory (0x9005)

    // Writes of parameters: told to the observer (on the bus thread, with the drive
    // locked: it must not call back), or refused (CSAPParameterStore).
    void SetWriteObserver(CSAPParameterStore::WriteObserver observer);
    void RefuseWrites(BYTE group, BYTE index, WORD status);
    // Reads of a parameter's value refused with the status (0: answered again).
    void RefuseReads(BYTE group, BYTE index, WORD status);
    // New limits of a parameter while the drive serves (its value stays); false
    // when there is no such parameter.
    bool SetLimits(BYTE group, BYTE index, WORD minimum, WORD maximum);

    // What a test may look at.
    DWORD StatusWord();
    // The reference in force (x 1000), as the special reference message answers it.
    std::int32_t ActualReference();
    // The reference the PC gave (x 1000), also while the drive stands.
    std::int32_t GivenReference();
    WORD ParameterSystemCommand();
    DWORD CommunicationSpeed();
    WORD SAPVersion();
    std::vector<Acknowledgement> Acknowledgements();
    std::vector<WORD> PendingNotices();
    int Connections();
    bool ReadParameter(BYTE group, BYTE index, WORD& value);
    std::vector<BYTE> StoredFile(const CSAPMassStorage::FileKey& key);   // empty when there is none
    int AbortedTransfers();
    int FinishedTransfers();   // every finish that came, refused ones included
    // The drive itself sets a value (a signal such as the digital inputs 1.18).
    bool SetParameterValue(BYTE group, BYTE index, WORD value);
    // Register view for block reads and writes (group x 100 + index).
    WORD ReadRegister(WORD reg, WORD& value);
    WORD WriteRegister(WORD reg, WORD value);
    WORD WriteRegisters(WORD start, const std::vector<WORD>& values);

private:
    using Handler = std::function<std::vector<BYTE>(const BYTE*, std::size_t)>;

    template <class Op, class Function>
    void Serve(Function function);
    void RegisterConnection();
    void RegisterDrive();
    void RegisterParameters();
    void RegisterDownloadExceptions();
    // While a download runs (the parameter system command's bit 0 is set), a
    // refused write is kept as an exception of the download; a new download
    // begins with none.
    void NoteSystemCommand(WORD command);
    void NoteRefusedWrite(BYTE group, BYTE index, WORD value);
    void RegisterTexts();
    void RegisterStorage();
    std::vector<BYTE> CheckSession(BYTE session);
    std::vector<BYTE> Dispatch(WORD key, const std::vector<BYTE>& request);
    // A request on a connection of its own (pvn::sap::kOnOwnConnection).
    std::vector<BYTE> HandleOnOwnConnection(const std::vector<BYTE>& request);
    void OpenSession();   // drops the connection served, numbers a new one
    WORD Acknowledge(WORD version, bool flag, WORD notice, WORD code, WORD further);
    const std::vector<DownloadException>* Exceptions(BYTE kind) const;
    const DownloadException* FindException(BYTE group, BYTE index) const;
    std::uint32_t Seconds() const;
    // The sequence programme, attached to the parameters on first use, brought up
    // to the clock before each request and told of each written parameter.
    CSequenceProgrammeModel& Programme();
    void AdvanceProgramme();
    void NoteWritten(BYTE group, BYTE index);

    std::mutex m_mutex;
    std::map<WORD, Handler> m_handlers;
    Identity m_identity;
    CSAPParameterStore m_parameters;
    CSAPMassStorage m_storage;
    CSAPControlModel m_control;
    CSequenceProgrammeModel m_programme;
    bool m_programmeAttached = false;
    std::map<WORD, CString> m_faultTexts;
    std::map<WORD, CString> m_alarmTexts;
    std::deque<LoggedFault> m_faultLog;
    std::deque<WORD> m_notices;
    std::vector<Acknowledgement> m_acknowledgements;
    std::map<BYTE, std::vector<DownloadException>> m_exceptions;
    Clock m_clock;
    std::uint64_t m_sessionTimeout = 60000;
    std::uint64_t m_lastRequest = 0;
    BYTE m_session = 0;
    BYTE m_lastSession = 0;
    int m_connections = 0;
    WORD m_pendingDrop = 0;
    int m_pendingDrops = 0;
    int m_busyAnswers = 0;
    WORD m_systemCommand = 0;
    bool m_downloading = false;
    DWORD m_speed = 9600;
};
