/*
 * Plays the drive's side of the panel link: the first byte of a payload picks a handler, the
 * remaining bytes are decoded into that operation's request, and status, count of waiting events
 * and answer fields are encoded into one reply. The handlers are registered once, in the
 * constructor, and work on the object's maps and event queue. One mutex guards that state; the
 * private helpers and the handlers rely on their caller holding it. Group lists need two steps,
 * choosing a list and then asking for its segments.
 */
#include "CPanelLinkDriveModel.h"

#include <algorithm>
#include <cstring>

#include "CServiceCodec.h"
#include "SteadyClock.h"
#include "PanelLinkMessages.h"

using namespace pvn::pl;
using Status = CServiceStatus;

namespace {
// Copies the bits instead of casting a pointer, which would break the aliasing rules: 0x42C80000
// gives 100.0.
float AsFloat(DWORD raw) {
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// The number a raw value stands for, by data type and format. A signed 24-bit value
// is in two's complement, its limits in offset form (limit + 0x800000): the program
// reads them so.
double AsNumber(DWORD raw, WORD dataType, WORD format, bool limit) {
    if (dataType == 8) return AsFloat(raw);
    if (dataType == 3) return static_cast<std::int16_t>(raw);
    if (dataType == 7 && format == 14) {
        // Subtracted in double, so that a raw limit below 0x800000 gives a negative number instead
        // of wrapping: 0x800000 + 20000 gives 20000, and 0 gives -8388608.
        if (limit) return static_cast<double>(raw) - 0x800000;
        // The top byte is masked off before the sign bit is tested: 0xFFFFFF becomes 0xFFFFFF -
        // 0x1000000 = -1.
        const std::int32_t low = static_cast<std::int32_t>(raw & 0xFFFFFF);
        return (low & 0x800000) ? low - 0x1000000 : low;
    }
    return raw;
}
} // namespace

CPanelLinkDriveModel::CPanelLinkDriveModel() : m_clock([] { return std::uint64_t{pvn::TickCountMs()}; }) { RegisterOperations(); }

void CPanelLinkDriveModel::AddGroup(const Group& group, WORD list) {
    std::lock_guard lock(m_mutex);
    m_groups[group.number] = group;
    m_lists[list].push_back(static_cast<BYTE>(group.number));
}

void CPanelLinkDriveModel::AddParameter(const Parameter& parameter) {
    std::lock_guard lock(m_mutex);
    m_parameters[{parameter.group, parameter.index}] = parameter;
}

void CPanelLinkDriveModel::SetIdentity(const Identity& identity) {
    std::lock_guard lock(m_mutex);
    m_identity = identity;
}

void CPanelLinkDriveModel::SetSegmentSize(std::size_t groupsPerSegment) {
    std::lock_guard lock(m_mutex);
    // With 0 groups per segment the start would stay at 0 and the answer would go on announcing
    // more, so a reader would never reach the end.
    m_segmentSize = std::clamp<std::size_t>(groupsPerSegment, 1, 200);
}

void CPanelLinkDriveModel::PostEvent(BYTE kind, const CString& text) {
    std::lock_guard lock(m_mutex);
    m_events.emplace_back(kind, text);
}

void CPanelLinkDriveModel::SetFault(const CString& text, WORD code) {
    std::lock_guard lock(m_mutex);
    m_faultText = text;
    m_faultCode = code;
}

// The clock is called with the mutex held, so it must not call this object's locking methods. The
// time of the last keep-alive is not converted to the new clock.
void CPanelLinkDriveModel::SetClock(Clock clock) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

void CPanelLinkDriveModel::SetWatchdogTimeout(std::uint64_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_watchdogTimeout = milliseconds;
}

// Refuses later requests for control and leaves control already granted in place;
// SwitchControlPlace takes that away as well.
void CPanelLinkDriveModel::SetControlRefused(bool refused) {
    std::lock_guard lock(m_mutex);
    m_controlRefused = refused;
}

void CPanelLinkDriveModel::SwitchControlPlace(bool atDrive) {
    std::lock_guard lock(m_mutex);
    m_controlRefused = atDrive;
    if (atDrive) m_controlMode = 0;
}

WORD CPanelLinkDriveModel::ControlMode() {
    std::lock_guard lock(m_mutex);
    // Checked here too, so that control is seen to lapse when just the clock has moved on and no
    // request has come in.
    ExpireControl();
    return m_controlMode;
}

int CPanelLinkDriveModel::WatchdogRequests() {
    std::lock_guard lock(m_mutex);
    return m_watchdogRequests;
}

bool CPanelLinkDriveModel::GetValue(WORD group, WORD index, DWORD& value) {
    std::lock_guard lock(m_mutex);
    const Parameter* parameter = Find(group, index);
    if (parameter) value = parameter->value;
    return parameter != nullptr;
}

// The pointer leads into the map, so use it just as long as the mutex is held. It is null for an
// unknown parameter.
CPanelLinkDriveModel::Parameter* CPanelLinkDriveModel::Find(WORD group, WORD index) {
    const auto found = m_parameters.find({group, index});
    return found == m_parameters.end() ? nullptr : &found->second;
}

// Capped to fit the byte in the answer: 300 waiting events are reported as 255, where a bare cast
// would give 44.
BYTE CPanelLinkDriveModel::PendingEvents() const {
    return static_cast<BYTE>(std::min<std::size_t>(m_events.size(), 0xFF));
}

// Without a watchdog request in time the drive takes control back.
void CPanelLinkDriveModel::ExpireControl() {
    // Mode 1 alone can lapse. The comparison is strict: with the default of 5000 ms a gap of 5000
    // keeps control and 5001 loses it.
    if (m_controlMode == 1 && m_clock() - m_lastKeepAlive > m_watchdogTimeout) m_controlMode = 0;
}

// Returns 0 for an acceptable value, otherwise the status to answer with. Read-only is tested
// first, so such a parameter reports it even for a value outside its limits; both limits
// themselves are allowed.
WORD CPanelLinkDriveModel::CheckWrite(const Parameter& parameter, DWORD value) const {
    if (parameter.readOnly) return Status::kReadOnly;
    if (parameter.dataType == 7 && parameter.format == 13) return 0;   // a pointer's value is no number to bound
    // Compared as numbers, since raw patterns do not sort by value. For MOTOR NOM CURRENT in the
    // sample the limits read as 0 and 20000, so raw 0xFFFFFF, which is -1, is refused.
    const double number = AsNumber(value, parameter.dataType, parameter.format, false);
    if (number < AsNumber(parameter.minimum, parameter.dataType, parameter.format, true) ||
        number > AsNumber(parameter.maximum, parameter.dataType, parameter.format, true))
        return Status::kValueOutOfLimits;
    return 0;
}

std::vector<BYTE> CPanelLinkDriveModel::Handle(const std::vector<BYTE>& request) {
    std::lock_guard lock(m_mutex);
    // Runs before the handler, so a watchdog request that comes too late finds mode 0 and cannot
    // revive control; the tool has to ask for it again.
    ExpireControl();
    if (request.empty()) return CServiceCodec::EncodePanelLinkStatus(Status::kMalformedRequest, PendingEvents());
    const auto handler = m_handlers.find(request[0]);
    if (handler == m_handlers.end())
        return CServiceCodec::EncodePanelLinkStatus(Status::kUnknownOperation, PendingEvents());
    return handler->second(request.data() + 1, request.size() - 1);
}

// Stores a handler that decodes the fields, runs the function and encodes its result, so the
// functions deal in typed requests and answers. They run inside Handle's lock and must not call
// the public methods that lock, as std::mutex is not recursive. Registering an operation code
// again replaces its handler.
template <class Op, class Function>
void CPanelLinkDriveModel::Serve(Function function) {
    m_handlers[Op::kOperation] = [this, function](const BYTE* fields, std::size_t size) {
        typename Op::Request request;
        if (!CServiceCodec::DecodeFields(fields, size, request))
            return CServiceCodec::EncodePanelLinkStatus(Status::kMalformedRequest, PendingEvents());
        typename Op::Answer answer;
        const WORD status = function(request, answer);
        // Counted after the handler, which may have taken an event.
        return CServiceCodec::EncodePanelLinkAnswer(status, PendingEvents(), answer);
    };
}

void CPanelLinkDriveModel::RegisterOperations() {
    Serve<ReadParameterValue>([this](const ParameterAddress& at, ReadParameterValue::Answer& answer) -> WORD {
        const Parameter* parameter = Find(at.group, at.index);
        if (!parameter) return Status::kNoParameter;
        answer.value = parameter->value;
        return 0;
    });
    Serve<StoreParameterValue>([this](const StoreParameterValue::Request& write,
                                      StoreParameterValue::Answer& answer) -> WORD {
        Parameter* parameter = Find(write.group, write.index);
        if (!parameter) return Status::kNoParameter;
        // Checked before the assignment, so a refused write leaves the old value in place.
        if (const WORD status = CheckWrite(*parameter, write.value); status != 0) return status;
        parameter->value = write.value;
        answer.stored = parameter->value;
        return 0;
    });
    Serve<WriteOperationalValue>([this](const WriteOperationalValue::Request& write, NoFields&) -> WORD {
        Parameter* parameter = Find(write.group, write.index);
        if (!parameter) return Status::kNoParameter;
        if (const WORD status = CheckWrite(*parameter, write.value); status != 0) return status;
        parameter->value = write.value;
        return 0;
    });
    Serve<ReadParameterInfo1>([this](const ParameterAddress& at, ReadParameterInfo1::Answer& answer) -> WORD {
        const Parameter* parameter = Find(at.group, at.index);
        if (!parameter) return Status::kNoParameter;
        // Filled by position. The flag near the end tells whether a next index is named: 99.02 in
        // the sample gives true and 4, a parameter with nextIndex 0 gives false.
        answer = {parameter->dataType, parameter->format, parameter->value, parameter->name, parameter->text,
                  parameter->nextIndex != 0, 0, parameter->nextIndex};
        return 0;
    });
    Serve<ReadParameterInfo2>([this](const ParameterAddress& at, ReadParameterInfo2::Answer& answer) -> WORD {
        const Parameter* parameter = Find(at.group, at.index);
        if (!parameter) return Status::kNoParameter;
        answer = {parameter->minimum, parameter->maximum, parameter->unit};
        return 0;
    });
    Serve<ReadParameterInfo3>([this](const ReadParameterInfo3::Request& at, ReadParameterInfo3::Answer& answer)
                                  -> WORD {
        const Parameter* parameter = Find(at.group, at.index);
        if (!parameter) return Status::kNoParameter;
        // A text for the very value wins over the parameter's general text. In the sample 10.03
        // with value 2 gives REQUEST, 33.01 gives its textValue for any value, and 1.01 has
        // neither and is refused.
        if (const auto text = parameter->valueTexts.find(at.value); text != parameter->valueTexts.end())
            answer.text = text->second;
        else if (!parameter->textValue.IsEmpty())
            answer.text = parameter->textValue;
        else
            return Status::kNoText;
        return 0;
    });
    Serve<InitListGroups>([this](const InitListGroups::Request& init, NoFields&) -> WORD {
        const auto list = m_lists.find(init.list);
        if (list == m_lists.end()) return Status::kNoSuchList;
        // A std::map does not move its entries and no list is removed, so the pointer stays valid.
        // There is one prepared list for the whole drive; a refused request leaves the earlier one
        // chosen.
        m_preparedList = &list->second;
        return 0;
    });
    Serve<ReadGroupListSegment>([this](const ReadGroupListSegment::Request& ask,
                                       ReadGroupListSegment::Answer& answer) -> WORD {
        if (!m_preparedList || ask.segment == 0) return Status::kNoSuchList;
        // Segments count from 1; 0 is refused above because the subtraction would wrap. With the
        // sample's five parameter groups and a segment size of 2 the starts are 0, 2 and 4, the
        // third segment holds one group, and a fourth would start at 6 and is refused.
        const std::size_t first = (ask.segment - 1u) * m_segmentSize;
        if (first > m_preparedList->size() || (first == m_preparedList->size() && first != 0))
            return Status::kNoSuchList;
        const std::size_t end = std::min(first + m_segmentSize, m_preparedList->size());
        answer.groups.assign(m_preparedList->begin() + static_cast<std::ptrdiff_t>(first),
                             m_preparedList->begin() + static_cast<std::ptrdiff_t>(end));
        answer.more = end < m_preparedList->size();
        return 0;
    });
    Serve<ReadGroupInfo>([this](const ReadGroupInfo::Request& ask, ReadGroupInfo::Answer& answer) -> WORD {
        const auto group = m_groups.find(ask.group);
        if (group == m_groups.end()) return Status::kNoParameter;
        answer = {group->second.lastIndex, group->second.firstIndex, group->second.name};
        return 0;
    });
    Serve<ChangeControlMode>([this](const ChangeControlMode::Request& change,
                                    ChangeControlMode::Answer& answer) -> WORD {
        if (change.requested > 2) return Status::kValueOutOfLimits;
        // Request 1 takes control, 2 gives it back and 0 just asks. A drive that refuses still
        // answers with status 0, so the tool learns of the refusal from the mode alone.
        if (change.requested == 1 && !m_controlRefused) {
            m_controlMode = 1;
            // The grant counts as the first keep-alive; with an old time left here the next call
            // could end control at once.
            m_lastKeepAlive = m_clock();
        }
        if (change.requested == 2) m_controlMode = 0;
        answer.mode = m_controlMode;
        return 0;
    });
    Serve<RequestWatchDog>([this](const NoFields&, NoFields&) -> WORD {
        ++m_watchdogRequests;
        if (m_controlMode == 1) m_lastKeepAlive = m_clock();
        return 0;
    });
    Serve<ReadFaultText>([this](const NoFields&, ReadFaultText::Answer& answer) -> WORD {
        answer = {m_faultText, m_faultCode};
        return 0;
    });
    Serve<ReadEvent>([this](const NoFields&, ReadEvent::Answer& answer) -> WORD {
        if (m_events.empty()) return Status::kNoEvent;
        // Copied before pop_front, which destroys the entry. With two events queued the first read
        // reports 1 still waiting, the second 0, and a third is refused.
        answer = {m_events.front().first, m_events.front().second};
        m_events.pop_front();
        return 0;
    });
    Serve<ReadIdentity>([this](const NoFields&, ReadIdentity::Answer& answer) -> WORD {
        answer = {m_identity.name, m_identity.version, m_identity.text3, m_identity.text4};
        return 0;
    });
}

// The inverse of AsFloat: 1450.0 gives 0x44B54000.
DWORD CPanelLinkDriveModel::FloatBits(float value) {
    DWORD raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return raw;
}

namespace {
CPanelLinkDriveModel::Parameter Float(WORD group, WORD index, const wchar_t* name, const wchar_t* unit,
                                      WORD format, float value, float minimum, float maximum, bool readOnly) {
    CPanelLinkDriveModel::Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.dataType = 8;
    parameter.format = format;
    parameter.name = name;
    parameter.unit = unit;
    parameter.value = CPanelLinkDriveModel::FloatBits(value);
    parameter.minimum = CPanelLinkDriveModel::FloatBits(minimum);
    parameter.maximum = CPanelLinkDriveModel::FloatBits(maximum);
    parameter.readOnly = readOnly;
    return parameter;
}

CPanelLinkDriveModel::Parameter Plain(WORD group, WORD index, WORD dataType, WORD format, DWORD value,
                                      DWORD minimum, DWORD maximum, const wchar_t* name, const wchar_t* unit) {
    CPanelLinkDriveModel::Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.dataType = dataType;
    parameter.format = format;
    parameter.value = value;
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    parameter.name = name;
    parameter.unit = unit;
    return parameter;
}

// Numbers the texts from 0 in the order given and takes the last number as maximum, so six texts
// allow 0 to 5. It needs at least one text, as the maximum is the count less one.
CPanelLinkDriveModel::Parameter List(WORD group, WORD index, const wchar_t* name,
                                     std::initializer_list<const wchar_t*> texts, DWORD value) {
    CPanelLinkDriveModel::Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.dataType = 9;
    parameter.format = 255;
    parameter.name = name;
    parameter.value = value;
    WORD raw = 0;
    for (const wchar_t* text : texts) parameter.valueTexts[raw++] = text;
    parameter.maximum = raw - 1u;
    return parameter;
}
} // namespace

std::unique_ptr<CPanelLinkDriveModel> CPanelLinkDriveModel::Sample() {
    auto drive = std::make_unique<CPanelLinkDriveModel>();
    drive->AddGroup({1, L"ACTUAL SIGNALS", 1, 5}, 2);
    drive->AddGroup({10, L"START/STOP/DIR", 1, 3}, 1);
    drive->AddGroup({11, L"REFERENCE SELECT", 1, 4}, 1);
    drive->AddGroup({33, L"INFORMATION", 1, 2}, 1);
    drive->AddGroup({99, L"START-UP DATA", 1, 7}, 1);
    drive->AddGroup({200, L"REFERENCES", 3, 10}, 1);

    drive->AddParameter(Float(1, 1, L"MOTOR SPEED", L"rpm", 1, 1450.0f, -18000.0f, 18000.0f, true));
    drive->AddParameter(Float(1, 2, L"OUTPUT FREQUENCY", L"Hz", 2, 49.5f, -300.0f, 300.0f, true));
    drive->AddParameter(Float(1, 3, L"MOTOR CURRENT", L"A", 2, 12.3f, 0.0f, 2000.0f, true));
    // 1.04 is missing: the list skips it (17 below the last index).
    Parameter voltage = Plain(1, 5, 3, 0, 560, 0, 2000, L"DC VOLTAGE", L"V");
    voltage.readOnly = true;
    drive->AddParameter(voltage);

    drive->AddParameter(List(10, 1, L"EXT1 STRT/STP/DIR", {L"NOT SEL", L"DI1", L"DI1,2", L"DI1P,2P", L"COMM", L"KEYPAD"}, 2));
    drive->AddParameter(List(10, 2, L"EXT2 STRT/STP/DIR", {L"NOT SEL", L"DI1", L"DI1,2", L"DI1P,2P", L"COMM", L"KEYPAD"}, 0));
    drive->AddParameter(List(10, 3, L"DIRECTION", {L"FORWARD", L"REVERSE", L"REQUEST"}, 2));

    drive->AddParameter(List(11, 1, L"KEYPAD REF SEL", {L"REF1 (rpm)", L"REF2 (%)"}, 0));
    drive->AddParameter(List(11, 2, L"EXT1/EXT2 SELECT", {L"EXT1", L"EXT2", L"DI1", L"DI2"}, 0));
    drive->AddParameter(List(11, 3, L"EXT REF1 SELECT", {L"KEYPAD", L"AI1", L"AI2", L"AI3", L"COMM"}, 1));
    drive->AddParameter(Float(11, 4, L"EXT REF1 MINIMUM", L"rpm", 0, 0.0f, 0.0f, 18000.0f, false));

    Parameter version = Plain(33, 1, 4, 0, 0, 0, 0xFFFF, L"SOFTWARE VERSION", L"");
    version.textValue = L"ASXR7360";
    version.readOnly = true;
    drive->AddParameter(version);
    Parameter application = Plain(33, 2, 4, 0, 0, 0, 0xFFFF, L"APPL SW VERSION", L"");
    application.textValue = L"ASAR7360";
    application.readOnly = true;
    drive->AddParameter(application);

    drive->AddParameter(List(99, 1, L"LANGUAGE", {L"ENGLISH", L"ENGLISH AM", L"DEUTSCH", L"ITALIANO"}, 0));
    Parameter macro = List(99, 2, L"APPLICATION MACRO", {L"FACTORY", L"HAND/AUTO", L"PID-CTRL", L"T-CTRL"}, 0);
    macro.nextIndex = 4;     // 99.03 does not exist; the drive says so
    drive->AddParameter(macro);
    // Signed 24-bit value (tenths of an ampere); limits in offset form: 0x800000 + limit.
    drive->AddParameter(Plain(99, 4, 7, 14, 123, 0x800000, 0x800000 + 20000, L"MOTOR NOM CURRENT", L"A"));
    drive->AddParameter(Float(99, 5, L"MOTOR NOM VOLTAGE", L"V", 0, 400.0f, 0.0f, 690.0f, false));
    drive->AddParameter(Float(99, 6, L"MOTOR NOM FREQ", L"Hz", 1, 50.0f, 8.0f, 300.0f, false));
    drive->AddParameter(Float(99, 7, L"MOTOR NOM SPEED", L"rpm", 0, 1450.0f, 1.0f, 18000.0f, false));

    for (WORD index = 3; index <= 10; ++index) {
        // Odd indexes are writable references, even ones read-only. Nothing links a pair: writing
        // 200.03 leaves 200.04 at 0.
        const bool readBack = index % 2 == 0;
        drive->AddParameter(Float(200, index, readBack ? L"ACTUAL REF" : L"REFERENCE", L"rpm", 0, 0.0f, -18000.0f,
                                  18000.0f, readBack));
    }
    return drive;
}
