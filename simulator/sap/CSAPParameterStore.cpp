/*
 * Holds the parameters in a map sorted by group and index, and answers the drive's services from
 * it; the walks in Describe, Step and Ring rely on the sorted order of the maps. Raw words become
 * numbers through AsNumber, which applies the sign of the display format, before they are compared
 * with limits or listed values. Writes, single or by register, pass CheckWrite first and are then
 * stored and reported through Observed. SetValue goes round both the checks and the observer.
 */
#include "CSAPParameterStore.h"

#include <algorithm>

#include "CByteWriter.h"
#include "CServiceStatus.h"

using Status = CServiceStatus;

void CSAPParameterStore::AddGroup(BYTE group, const CString& name) { m_groups[group] = name; }

void CSAPParameterStore::AddParameter(const Parameter& parameter) {
    // Makes sure the group appears in the ring, with an empty name if it is new; a name given
    // earlier by AddGroup is kept.
    m_groups.try_emplace(parameter.group);
    m_parameters[{parameter.group, parameter.index}] = parameter;
}

void CSAPParameterStore::SetUnitText(BYTE unit, const CString& text) { m_units[unit] = text; }

const CSAPParameterStore::Parameter* CSAPParameterStore::Find(BYTE group, BYTE index) const {
    const auto found = m_parameters.find({group, index});
    return found == m_parameters.end() ? nullptr : &found->second;
}

bool CSAPParameterStore::SetValue(BYTE group, BYTE index, WORD value) {
    const auto found = m_parameters.find({group, index});
    if (found == m_parameters.end()) return false;
    found->second.value = value;
    return true;
}

bool CSAPParameterStore::IsSigned(const Parameter& parameter) const {
    // The value list bit is masked off first, so 0x81 counts as code 1 and is signed.
    const BYTE code = parameter.displayFormat & 0x7F;
    return code == 1 || code == 3 || code == 5 || code == 7 || code == 9;
}

// The same word gives different numbers by format: 0xFFFF is -1 when signed and 65535 otherwise.
// Limits go through here too, so both sides of a comparison are read alike.
int CSAPParameterStore::AsNumber(const Parameter& parameter, WORD raw) const {
    return IsSigned(parameter) ? static_cast<std::int16_t>(raw) : raw;
}

// A value list of small numbers reads the asked word as signed, so that a walk from
// 0xFC18 (-1000) starts below the list's first value whatever the display format.
int CSAPParameterStore::AskedValue(const Parameter& parameter, WORD raw) const {
    // The last key is the largest listed value; HasValueList has made sure that there is one. A
    // list reaching 0x8000 or more falls back to the display format.
    if (HasValueList(parameter) && parameter.valueTexts.rbegin()->first < 0x8000) return static_cast<std::int16_t>(raw);
    return AsNumber(parameter, raw);
}

bool CSAPParameterStore::HasValueList(const Parameter& parameter) {
    return (parameter.displayFormat & 0x80) && !parameter.valueTexts.empty();
}

// A value list allows its listed values; any other parameter its whole range.
bool CSAPParameterStore::IsPermitted(const Parameter& parameter, int value) const {
    if (HasValueList(parameter)) return parameter.valueTexts.count(value) != 0;
    return value >= AsNumber(parameter, parameter.minimum) && value <= AsNumber(parameter, parameter.maximum);
}

// The permitted value after (upwards) or before (downwards) the given one.
std::optional<int> CSAPParameterStore::Step(const Parameter& parameter, int from, bool upwards) const {
    if (HasValueList(parameter)) {
        const auto& texts = parameter.valueTexts;
        // Both searches exclude the given value, which need not be listed itself. With 0, 3 and 7
        // listed, 3 leads up to 7 and down to 0, while 7 has nothing above it.
        if (upwards) {
            const auto above = texts.upper_bound(from);
            return above == texts.end() ? std::nullopt : std::optional<int>(above->first);
        }
        const auto notBelow = texts.lower_bound(from);
        return notBelow == texts.begin() ? std::nullopt : std::optional<int>(std::prev(notBelow)->first);
    }
    const int low = AsNumber(parameter, parameter.minimum);
    const int high = AsNumber(parameter, parameter.maximum);
    // A start outside the range is pulled to the nearer limit. With a range of 10 to 20, going up
    // from 2 gives 10 and going down from 50 gives 20, but going up from 20 gives 21, which is
    // refused below.
    const int candidate = upwards ? std::max(from + 1, low) : std::min(from - 1, high);
    if (candidate < low || candidate > high) return std::nullopt;
    return candidate;
}

// Finds the parameter that follows the given one in map order, going on to the next group that
// holds parameters and from the last one round to the first. When no other group has any, the end
// of the group answers kNoSuchParameter. On that answer next is left untouched.
WORD CSAPParameterStore::Describe(BYTE group, BYTE previousIndex, const Parameter*& next) const {
    const auto after = m_parameters.upper_bound({group, previousIndex});
    if (after != m_parameters.end() && after->first.first == group) {
        next = &after->second;
        return 0;
    }
    // Past the group's last parameter: the first parameter of the next group, never
    // this group again (the walk would not end).
    const auto following = m_parameters.lower_bound({static_cast<BYTE>(group + 1), 0});
    // For group 0xFF the cast above wraps to group 0, so its result must not be used; the wrap to
    // the first parameter is left to the next branch, which also rules out the same group.
    if (group < 0xFF && following != m_parameters.end()) {
        next = &following->second;
        return 0;
    }
    if (!m_parameters.empty() && m_parameters.begin()->first.first != group) {
        next = &m_parameters.begin()->second;
        return 0;
    }
    return Status::kNoSuchParameter;
}

void CSAPParameterStore::RefuseWrites(BYTE group, BYTE index, WORD status) {
    if (status == 0)
        m_refusals.erase({group, index});
    else
        m_refusals[{group, index}] = status;
}

void CSAPParameterStore::RefuseReads(BYTE group, BYTE index, WORD status) {
    if (status == 0)
        m_readRefusals.erase({group, index});
    else
        m_readRefusals[{group, index}] = status;
}

WORD CSAPParameterStore::ReadRefusal(BYTE group, BYTE index) const {
    const auto refusal = m_readRefusals.find({group, index});
    return refusal == m_readRefusals.end() ? 0 : refusal->second;
}

// Hands the status back unchanged, so that a caller can report a write and return its answer in
// one statement.
WORD CSAPParameterStore::Observed(BYTE group, BYTE index, WORD value, WORD status) const {
    if (m_writeObserver) m_writeObserver({group, index, value, status});
    return status;
}

// The order decides which status is given: a refusal set by RefuseWrites comes before write
// protection, and that before the value itself. A zero-only parameter still needs 0 to be a
// permitted value.
WORD CSAPParameterStore::CheckWrite(BYTE group, BYTE index, WORD value) const {
    const Parameter* parameter = Find(group, index);
    if (!parameter) return Status::kNoSuchParameter;
    if (const auto refusal = m_refusals.find({group, index}); refusal != m_refusals.end()) return refusal->second;
    if (parameter->statusWord & kReadOnly) return Status::kWriteProtected;
    if ((parameter->statusWord & kZeroOnly) && value != 0) return Status::kValueRefused;
    if (!IsPermitted(*parameter, AsNumber(*parameter, value))) return Status::kValueRefused;
    return 0;
}

WORD CSAPParameterStore::Write(BYTE group, BYTE index, WORD value) {
    if (const WORD status = CheckWrite(group, index, value); status != 0) return Observed(group, index, value, status);
    // The check has found the parameter, so the index operator cannot create an empty one here.
    m_parameters[{group, index}].value = value;
    return Observed(group, index, value, 0);
}

// Judges the value alone, not whether a write would be refused. With limits 5 and 10, 3 gives 8
// and 12 gives 9, while 7 gives 10, as does any value of a value list or of an unknown parameter.
BYTE CSAPParameterStore::RefusalKind(BYTE group, BYTE index, WORD value) const {
    constexpr BYTE kBelowLimit = 8, kOverLimit = 9, kInvalid = 10;
    const Parameter* parameter = Find(group, index);
    if (!parameter || HasValueList(*parameter)) return kInvalid;
    const int number = AsNumber(*parameter, value);
    if (number < AsNumber(*parameter, parameter->minimum)) return kBelowLimit;
    if (number > AsNumber(*parameter, parameter->maximum)) return kOverLimit;
    return kInvalid;
}

WORD CSAPParameterStore::Neighbours(BYTE group, BYTE index, WORD value, WORD& previous, WORD& next) const {
    const Parameter* parameter = Find(group, index);
    if (!parameter) return Status::kNoSuchParameter;
    const int asked = AskedValue(*parameter, value);
    // Where there is no further value the asked one is returned, so a neighbour equal to the value
    // marks the end of the walk. The cast turns a negative number back into its word, -1000 into
    // 0xFC18.
    next = static_cast<WORD>(Step(*parameter, asked, true).value_or(asked));
    previous = static_cast<WORD>(Step(*parameter, asked, false).value_or(asked));
    return 0;
}

WORD CSAPParameterStore::Name(BYTE group, BYTE index, CString& text, WORD& response) const {
    const Parameter* parameter = Find(group, index);
    if (!parameter) return Status::kNoSuchParameter;
    text = parameter->name;
    // A missing name is no failure: the status stays 0 and only the response tells of it.
    response = text.IsEmpty() ? Status::kResponseNoName : WORD{0};
    return 0;
}

WORD CSAPParameterStore::UnitText(BYTE group, BYTE index, BYTE unit, CString& text, WORD& response) const {
    if (!Find(group, index)) return Status::kNoSuchParameter;
    const auto found = m_units.find(unit);
    text = found == m_units.end() ? CString() : found->second;
    response = found == m_units.end() ? Status::kResponseNoUnit : WORD{0};
    return 0;
}

// Walks the permitted values from start, which is itself excluded, upwards for direction 2 and
// downwards for 1. A parameter without a value list is walked through its range, with an empty
// text where none is stored. Entries are appended and the total size is held against count, so the
// vector should arrive empty.
WORD CSAPParameterStore::TextValues(BYTE group, BYTE index, BYTE count, BYTE direction, WORD start,
                                    std::size_t room, std::vector<CValueTextEntry>& entries) const {
    const Parameter* parameter = Find(group, index);
    if (!parameter) return Status::kNoSuchParameter;
    if (direction != 1 && direction != 2) return Status::kValueRefused;
    std::size_t used = 1;   // the count byte
    // The start is one below the first value asked for, so it may be -1: a signed word.
    for (std::optional<int> value = Step(*parameter, static_cast<std::int16_t>(start), direction == 2);
         value && entries.size() < count; value = Step(*parameter, *value, direction == 2)) {
        const auto text = parameter->valueTexts.find(*value);
        CValueTextEntry entry{static_cast<WORD>(*value), text == parameter->valueTexts.end() ? CString() : text->second};
        // An entry takes three bytes besides its encoded text. With room for 20 bytes and texts of
        // 5, two entries use 1 + 8 + 8 = 17; a third would need 25 and ends the list.
        const std::size_t size = 3 + CByteWriter::WireText(entry.text).size();
        if (used + size > room) break;
        used += size;
        entries.push_back(std::move(entry));
    }
    return 0;
}

// The group asked for need not exist: flag is then 1 and the neighbours are those around the gap.
// With groups 1, 50 and 84, asking for 50 gives 84 and 1 as next, 1 and 84 as previous; asking for
// 60 gives 84 and 1, then 50 and 1. A lone group is its own neighbour on both sides.
WORD CSAPParameterStore::Ring(BYTE group, WORD& flag, BYTE& previous1, BYTE& previous2, BYTE& next1,
                              BYTE& next2) const {
    if (m_groups.empty()) return Status::kNoSuchParameter;
    auto successor = [this](BYTE of) {
        const auto after = m_groups.upper_bound(of);
        return after == m_groups.end() ? m_groups.begin()->first : after->first;
    };
    auto predecessor = [this](BYTE of) {
        const auto at = m_groups.lower_bound(of);
        return at == m_groups.begin() ? m_groups.rbegin()->first : std::prev(at)->first;
    };
    flag = m_groups.count(group) ? 0 : 1;
    next1 = successor(group);
    next2 = successor(next1);
    previous1 = predecessor(group);
    previous2 = predecessor(previous1);
    return 0;
}

WORD CSAPParameterStore::GroupName(BYTE group, CString& text, WORD& response) const {
    const auto found = m_groups.find(group);
    if (found == m_groups.end()) return Status::kNoSuchParameter;
    text = found->second;
    response = text.IsEmpty() ? Status::kResponseNoName : WORD{0};
    return 0;
}

namespace {
// Register = group x 100 + index; false for a number no parameter can have.
bool SplitRegister(WORD reg, BYTE& group, BYTE& index) {
    // The highest register is 25599, group 255 index 99. Register 8420 is group 84 index 20;
    // indexes from 100 on cannot be reached this way.
    if (reg / 100 > 0xFF) return false;
    group = static_cast<BYTE>(reg / 100);
    index = static_cast<BYTE>(reg % 100);
    return true;
}
} // namespace

WORD CSAPParameterStore::ReadRegister(WORD reg, WORD& value) const {
    BYTE group = 0, index = 0;
    const Parameter* parameter = SplitRegister(reg, group, index) ? Find(group, index) : nullptr;
    if (!parameter) return Status::kNoSuchParameter;
    // Read refusals take effect here; Find and Describe hand out the parameter without asking for
    // them.
    if (const WORD refused = ReadRefusal(group, index)) return refused;
    value = parameter->value;
    return 0;
}

WORD CSAPParameterStore::WriteRegister(WORD reg, WORD value) { return WriteRegisters(reg, {value}); }

// Checks every register before storing the first, which is what makes the write all or nothing. A
// refusal is reported for the refused register alone, not for those before it that passed. The
// number cannot wrap past 65535, because a run that gets to 25600 is refused there.
WORD CSAPParameterStore::WriteRegisters(WORD start, const std::vector<WORD>& values) {
    BYTE group = 0, index = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!SplitRegister(static_cast<WORD>(start + i), group, index)) return Status::kNoSuchParameter;
        if (const WORD status = CheckWrite(group, index, values[i]); status != 0)
            return Observed(group, index, values[i], status);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        SplitRegister(static_cast<WORD>(start + i), group, index);
        m_parameters[{group, index}].value = values[i];
        // Called between the stores, so an observer that reads the store finds the later registers
        // of the run still with their old values.
        Observed(group, index, values[i], 0);
    }
    return 0;
}
