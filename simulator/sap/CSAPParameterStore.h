#pragma once
// The parameters of a simulated SAP drive by group and index: their descriptions,
// values, permitted values and value texts, names and unit texts, and the groups
// as a ring. Also reached as registers (group x 100 + index).
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "CString.h"
#include "CValueTextEntry.h"
#include "WinTypes.h"

class CSAPParameterStore {
public:
    static constexpr WORD kZeroOnly = 0x1000;     // parameter status bits
    static constexpr WORD kReadOnly = 0x2000;
    static constexpr WORD kAffectsOthers = 0x0008;

    struct Parameter {
        BYTE group = 0;
        BYTE index = 0;
        WORD value = 0;
        WORD minimum = 0;
        WORD maximum = 0;
        BYTE displayFormat = 0;   // bit 0x80: value list; low bits: display format code
        BYTE unitCode = 0;
        WORD statusWord = 0;
        CString name;             // empty: the drive has no name for it
        std::map<int, CString> valueTexts;  // permitted values of a value list, with their texts
        bool noLimits = false;    // the limits request answers 0x9201
    };

    // A write as it arrived (through the parameter service or as a register) and
    // the status the drive answered it with, 0 when it was taken.
    struct WriteRecord {
        BYTE group = 0;
        BYTE index = 0;
        WORD value = 0;
        WORD status = 0;
    };
    using WriteObserver = std::function<void(const WriteRecord&)>;

    void AddGroup(BYTE group, const CString& name);   // empty name: the drive has none
    void AddParameter(const Parameter& parameter);
    void SetUnitText(BYTE unit, const CString& text);

    const Parameter* Find(BYTE group, BYTE index) const;
    // The drive's own change of a value (signals too), without the checks of a
    // write; false when there is no such parameter.
    bool SetValue(BYTE group, BYTE index, WORD value);
    bool IsSigned(const Parameter& parameter) const;

    // The services; each returns the drive's status.
    WORD Describe(BYTE group, BYTE previousIndex, const Parameter*& next) const;
    WORD Write(BYTE group, BYTE index, WORD value);
    WORD CheckWrite(BYTE group, BYTE index, WORD value) const;
    // Why a download would keep the value out, as the drive lists it: 8 below the
    // minimum, 9 over the maximum, 10 not a value the parameter takes.
    BYTE RefusalKind(BYTE group, BYTE index, WORD value) const;
    WORD Neighbours(BYTE group, BYTE index, WORD value, WORD& previous, WORD& next) const;
    WORD Name(BYTE group, BYTE index, CString& text, WORD& response) const;
    WORD UnitText(BYTE group, BYTE index, BYTE unit, CString& text, WORD& response) const;
    // As many entries as fit into room bytes of an answer, at most count.
    WORD TextValues(BYTE group, BYTE index, BYTE count, BYTE direction, WORD start, std::size_t room,
                    std::vector<CValueTextEntry>& entries) const;
    WORD Ring(BYTE group, WORD& flag, BYTE& previous1, BYTE& previous2, BYTE& next1, BYTE& next2) const;
    WORD GroupName(BYTE group, CString& text, WORD& response) const;

    // Tells the observer of every write that arrives; an empty one stops telling.
    void SetWriteObserver(WriteObserver observer) { m_writeObserver = std::move(observer); }
    // Refuses every later write to the parameter with the status; 0 takes them again.
    void RefuseWrites(BYTE group, BYTE index, WORD status);
    // Refuses every later read of the parameter's value with the status; 0 answers them again.
    void RefuseReads(BYTE group, BYTE index, WORD status);
    // The status a read of the value is refused with; 0 when it is answered.
    WORD ReadRefusal(BYTE group, BYTE index) const;

    // Register view: register = group x 100 + index.
    WORD ReadRegister(WORD reg, WORD& value) const;
    WORD WriteRegister(WORD reg, WORD value);
    // All or nothing: the first refusal leaves every register as it was.
    WORD WriteRegisters(WORD start, const std::vector<WORD>& values);

private:
    using Key = std::pair<BYTE, BYTE>;
    static bool HasValueList(const Parameter& parameter);
    int AsNumber(const Parameter& parameter, WORD raw) const;
    int AskedValue(const Parameter& parameter, WORD raw) const;
    bool IsPermitted(const Parameter& parameter, int value) const;
    std::optional<int> Step(const Parameter& parameter, int from, bool upwards) const;
    WORD Observed(BYTE group, BYTE index, WORD value, WORD status) const;

    std::map<Key, Parameter> m_parameters;
    std::map<BYTE, CString> m_groups;
    std::map<BYTE, CString> m_units;
    std::map<Key, WORD> m_refusals;
    std::map<Key, WORD> m_readRefusals;
    WriteObserver m_writeObserver;
};
