#pragma once
// A simulated panel-link (large) drive: parameters by group and index with their
// descriptions and value texts, two group lists read in segments, the tool's
// control mode kept alive by the watchdog, the active fault's text, and drive
// events. It turns one request payload into one answer payload; the simulator's
// bus carries the frames. Safe to call from the bus thread and a test at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CPanelLinkDriveModel {
public:
    struct Parameter {
        WORD group = 0;
        WORD index = 0;
        WORD dataType = 0;        // 3 signed 16-bit, 7 offset, 8 float, 9 with format 255 value list ...
        WORD format = 0;
        DWORD value = 0;
        DWORD minimum = 0;
        DWORD maximum = 0;
        CString name;
        CString unit;
        CString text;             // the second text of the description
        std::map<WORD, CString> valueTexts;
        CString textValue;        // the parameter's text, for any value without its own text
        bool readOnly = false;
        WORD nextIndex = 0;       // announced next index (0: the drive does not name one)
    };
    struct Group {
        WORD number = 0;
        CString name;
        WORD firstIndex = 1;
        WORD lastIndex = 1;
    };
    struct Identity {
        CString name = L"AVL800";
        CString version = L"ASXR7360";
        CString text3;
        CString text4;
    };
    using Clock = std::function<std::uint64_t()>;   // milliseconds

    CPanelLinkDriveModel();
    // A small drive with signal and parameter groups, value lists, float, signed
    // and offset values, a gap in a group and an announced next index.
    static std::unique_ptr<CPanelLinkDriveModel> Sample();
    // The raw value of a float parameter: the single-precision bit pattern.
    static DWORD FloatBits(float value);

    // list 1: parameter groups, 2: signal groups.
    void AddGroup(const Group& group, WORD list);
    void AddParameter(const Parameter& parameter);
    void SetIdentity(const Identity& identity);
    void SetSegmentSize(std::size_t groupsPerSegment);

    std::vector<BYTE> Handle(const std::vector<BYTE>& request);

    // Injected behaviour and what a test may look at.
    void PostEvent(BYTE kind, const CString& text);
    void SetFault(const CString& text, WORD code);      // empty text: no fault
    void SetClock(Clock clock);
    void SetWatchdogTimeout(std::uint64_t milliseconds);
    void SetControlRefused(bool refused);
    // The drive's control place switched at the drive: it leaves the tool's
    // control and refuses it (as SetControlRefused) until switched back to the bus.
    void SwitchControlPlace(bool atDrive);
    WORD ControlMode();
    int WatchdogRequests();
    bool GetValue(WORD group, WORD index, DWORD& value);

private:
    using Key = std::pair<WORD, WORD>;
    using Handler = std::function<std::vector<BYTE>(const BYTE*, std::size_t)>;

    template <class Op, class Function>
    void Serve(Function function);
    void RegisterOperations();
    void ExpireControl();
    BYTE PendingEvents() const;
    Parameter* Find(WORD group, WORD index);
    WORD CheckWrite(const Parameter& parameter, DWORD value) const;

    std::mutex m_mutex;
    std::map<BYTE, Handler> m_handlers;
    std::map<Key, Parameter> m_parameters;
    std::map<WORD, Group> m_groups;
    std::map<WORD, std::vector<BYTE>> m_lists;
    const std::vector<BYTE>* m_preparedList = nullptr;
    std::size_t m_segmentSize = 8;
    Identity m_identity;
    std::deque<std::pair<BYTE, CString>> m_events;
    CString m_faultText;
    WORD m_faultCode = 0;
    Clock m_clock;
    std::uint64_t m_watchdogTimeout = 5000;
    std::uint64_t m_lastKeepAlive = 0;
    WORD m_controlMode = 0;
    bool m_controlRefused = false;
    int m_watchdogRequests = 0;
};
