/*
 * Answers SAP request payloads as a simulated drive: the session byte is checked, object and
 * operation bytes pick a handler, and the handler's status and answer are encoded. The constructor
 * registers the handlers, which work on the control state, parameter store, file storage and
 * notice queue held by the object. Handle shares one mutex with the locking set-up and inspection
 * methods, so tests may step in between requests; handlers and private helpers run with it held.
 * Time comes from a replaceable clock, and the sequence programme moves on when a call arrives,
 * not by itself.
 */
#include "CSAPDriveModel.h"

#include <algorithm>

#include "CByteWriter.h"
#include "CServiceCodec.h"
#include "SteadyClock.h"
#include "SapMessages.h"

using namespace pvn::sap;
using Status = CServiceStatus;

namespace {
// Object in the high byte, operation in the low one, so object 1 with operation 2 gives 0x0102 and
// no two pairs share a key.
constexpr WORD Key(BYTE object, BYTE operation) { return static_cast<WORD>((object << 8) | operation); }
constexpr std::size_t kMaxNotices = 100;
constexpr std::size_t kFaultLogSize = 16;
constexpr std::size_t kAnswerRoom = pvn::wire::kMaxPayload - pvn::wire::kSapAnswerHeader;

// Parameter 11.05 becomes 0x0B05. The value 0 is taken, since the exception walk uses it to ask
// for the start of the list.
WORD Identifier(const CSAPDriveModel::DownloadException& exception) {
    return static_cast<WORD>((exception.group << 8) | exception.index);
}
} // namespace

CSAPDriveModel::CSAPDriveModel() : m_clock([] { return std::uint64_t{pvn::TickCountMs()}; }) {
    RegisterConnection();
    RegisterDrive();
    RegisterParameters();
    RegisterDownloadExceptions();
    RegisterTexts();
    RegisterStorage();
}

// ---- set-up, injection and inspection ----

void CSAPDriveModel::SetIdentity(const Identity& identity) {
    std::lock_guard lock(m_mutex);
    m_identity = identity;
}

void CSAPDriveModel::SetFaultText(WORD code, const CString& text) {
    std::lock_guard lock(m_mutex);
    m_faultTexts[code] = text;
}

void CSAPDriveModel::SetAlarmText(WORD code, const CString& text) {
    std::lock_guard lock(m_mutex);
    m_alarmTexts[code] = text;
}

// Appends without looking for an earlier entry of the same parameter, unlike NoteRefusedWrite. The
// next download to start clears the lists.
void CSAPDriveModel::AddDownloadException(BYTE kind, const DownloadException& exception) {
    std::lock_guard lock(m_mutex);
    m_exceptions[kind].push_back(exception);
}

// The clock is called with the mutex held and must not call the drive's locking methods. Times
// already taken are not converted, so a new clock should go on from the old one or be set before a
// connection opens.
void CSAPDriveModel::SetClock(Clock clock) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

// The given number of requests that need a session get this status instead of being served, and
// the session is closed. Connect and a request on its own connection do not pass CheckSession and
// so use up none of them.
void CSAPDriveModel::DropSession(WORD status, int answers) {
    std::lock_guard lock(m_mutex);
    m_pendingDrop = status;
    m_pendingDrops = answers;
}

void CSAPDriveModel::SetSessionTimeout(std::uint64_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_sessionTimeout = milliseconds;
}

void CSAPDriveModel::SetGroupListBusy(int answers) {
    std::lock_guard lock(m_mutex);
    m_busyAnswers = answers;
}

void CSAPDriveModel::SetReferenceLimits(std::int32_t minimum, std::int32_t maximum) {
    std::lock_guard lock(m_mutex);
    m_control.SetReferenceLimits(minimum, maximum);
}

void CSAPDriveModel::RaiseFault(WORD code) {
    std::lock_guard lock(m_mutex);
    m_control.RaiseFault(code);
    // Newest first: entry 0 of the fault log is the fault raised last, and past 16 entries the
    // oldest goes. A reset clears the active fault but leaves the log.
    m_faultLog.push_front({code, Seconds()});
    if (m_faultLog.size() > kFaultLogSize) m_faultLog.pop_back();
}

void CSAPDriveModel::RaiseAlarm(WORD code) {
    std::lock_guard lock(m_mutex);
    m_control.RaiseAlarm(code);
}

void CSAPDriveModel::LeaveBusControl() {
    std::lock_guard lock(m_mutex);
    m_control.LeaveBusControl();
}

void CSAPDriveModel::PostNotice(WORD notice) {
    std::lock_guard lock(m_mutex);
    // A full queue drops the new notice and keeps those already waiting.
    if (m_notices.size() < kMaxNotices) m_notices.push_back(notice);
}

void CSAPDriveModel::SetNewFileInterface(bool newInterface) {
    std::lock_guard lock(m_mutex);
    m_storage.SetNewInterface(newInterface);
}

DWORD CSAPDriveModel::StatusWord() {
    std::lock_guard lock(m_mutex);
    return m_control.StatusWord(!m_notices.empty());
}

std::int32_t CSAPDriveModel::ActualReference() {
    std::lock_guard lock(m_mutex);
    return m_control.ActualReference();
}

std::int32_t CSAPDriveModel::GivenReference() {
    std::lock_guard lock(m_mutex);
    return m_control.GivenReference();
}

WORD CSAPDriveModel::ParameterSystemCommand() {
    std::lock_guard lock(m_mutex);
    return m_systemCommand;
}

DWORD CSAPDriveModel::CommunicationSpeed() {
    std::lock_guard lock(m_mutex);
    return m_speed;
}

WORD CSAPDriveModel::SAPVersion() {
    std::lock_guard lock(m_mutex);
    return m_identity.sapVersion;
}

std::vector<CSAPDriveModel::Acknowledgement> CSAPDriveModel::Acknowledgements() {
    std::lock_guard lock(m_mutex);
    return m_acknowledgements;
}

std::vector<WORD> CSAPDriveModel::PendingNotices() {
    std::lock_guard lock(m_mutex);
    return {m_notices.begin(), m_notices.end()};
}

int CSAPDriveModel::Connections() {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool CSAPDriveModel::ReadParameter(BYTE group, BYTE index, WORD& value) {
    std::lock_guard lock(m_mutex);
    // Looks the parameter up directly and does not ask for a read refusal, as the link's read
    // does. The caller's value stays untouched when there is no such parameter.
    const CSAPParameterStore::Parameter* parameter = m_parameters.Find(group, index);
    if (parameter) value = parameter->value;
    return parameter != nullptr;
}

std::vector<BYTE> CSAPDriveModel::StoredFile(const CSAPMassStorage::FileKey& key) {
    std::lock_guard lock(m_mutex);
    const std::vector<BYTE>* file = m_storage.File(key);
    // An empty result stands for a missing file as well as for an empty one.
    return file ? *file : std::vector<BYTE>();
}

int CSAPDriveModel::AbortedTransfers() {
    std::lock_guard lock(m_mutex);
    return m_storage.AbortedTransfers();
}

int CSAPDriveModel::FinishedTransfers() {
    std::lock_guard lock(m_mutex);
    return m_storage.Finishes();
}

bool CSAPDriveModel::SetParameterValue(BYTE group, BYTE index, WORD value) {
    std::lock_guard lock(m_mutex);
    const bool set = m_parameters.SetValue(group, index, value);
    // Run after the change, so that the programme can react to it without waiting for the next
    // request.
    AdvanceProgramme();
    return set;
}

void CSAPDriveModel::SetWriteObserver(CSAPParameterStore::WriteObserver observer) {
    std::lock_guard lock(m_mutex);
    m_parameters.SetWriteObserver(std::move(observer));
}

void CSAPDriveModel::RefuseWrites(BYTE group, BYTE index, WORD status) {
    std::lock_guard lock(m_mutex);
    m_parameters.RefuseWrites(group, index, status);
}

void CSAPDriveModel::RefuseReads(BYTE group, BYTE index, WORD status) {
    std::lock_guard lock(m_mutex);
    m_parameters.RefuseReads(group, index, status);
}

// Find gives read-only access, so a copy is changed and handed back through AddParameter; the copy
// carries value, texts and status word along. Clearing noLimits matters, as the limits request
// would otherwise answer kNoLimits in spite of the new limits.
bool CSAPDriveModel::SetLimits(BYTE group, BYTE index, WORD minimum, WORD maximum) {
    std::lock_guard lock(m_mutex);
    const CSAPParameterStore::Parameter* found = m_parameters.Find(group, index);
    if (!found) return false;
    CSAPParameterStore::Parameter changed = *found;
    changed.minimum = minimum;
    changed.maximum = maximum;
    changed.noLimits = false;
    m_parameters.AddParameter(changed);
    return true;
}

WORD CSAPDriveModel::ReadRegister(WORD reg, WORD& value) {
    std::lock_guard lock(m_mutex);
    AdvanceProgramme();
    return m_parameters.ReadRegister(reg, value);
}

WORD CSAPDriveModel::WriteRegister(WORD reg, WORD value) { return WriteRegisters(reg, {value}); }

WORD CSAPDriveModel::WriteRegisters(WORD start, const std::vector<WORD>& values) {
    std::lock_guard lock(m_mutex);
    const WORD status = m_parameters.WriteRegisters(start, values);
    // One status covers the whole run of registers. After a success each is reported to the
    // programme; after a refusal each value is checked again on its own, so that the ones at fault
    // can enter the exception lists and the acceptable ones do not.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const WORD reg = static_cast<WORD>(start + i);
        // A register number is group times 100 plus index, so 1105 is parameter 11.05.
        const auto group = static_cast<BYTE>(reg / 100), index = static_cast<BYTE>(reg % 100);
        if (status == 0) NoteWritten(group, index);
        else if (m_parameters.CheckWrite(group, index, values[i]) != 0) NoteRefusedWrite(group, index, values[i]);
    }
    return status;
}

// Attaches the programme to the store on first use and then just hands it out. It takes no lock,
// as AdvanceProgramme and NoteWritten reach it with the mutex already held.
CSequenceProgrammeModel& CSAPDriveModel::Programme() {
    if (!m_programmeAttached) {
        m_programme.Attach(m_parameters);
        m_programmeAttached = true;
    }
    return m_programme;
}

void CSAPDriveModel::AdvanceProgramme() { Programme().Advance(m_parameters, m_clock()); }

void CSAPDriveModel::NoteWritten(BYTE group, BYTE index) { Programme().Written(m_parameters, group, index, m_clock()); }

// Whole seconds, rounded down: 12345 ms gives 12. The width matches the four bytes in which fault
// information reports the time.
std::uint32_t CSAPDriveModel::Seconds() const { return static_cast<std::uint32_t>(m_clock() / 1000); }

// ---- serving ----

std::vector<BYTE> CSAPDriveModel::Handle(const std::vector<BYTE>& request) {
    std::lock_guard lock(m_mutex);
    if (request.size() < pvn::wire::kSapRequestHeader) return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
    const WORD key = Key(request[0], request[1]);
    // Handled before the session check, since such a request opens the connection it runs on.
    if (key == Key(kSapObject, kOnOwnConnection)) return HandleOnOwnConnection(request);
    // Connect is let through as well, since it has to work before any session exists.
    if (key != Key(Connect::kObject, Connect::kOperation)) {
        if (std::vector<BYTE> refused = CheckSession(request[2]); !refused.empty()) return refused;
    }
    return Dispatch(key, request);
}

std::vector<BYTE> CSAPDriveModel::Dispatch(WORD key, const std::vector<BYTE>& request) {
    const auto handler = m_handlers.find(key);
    if (handler == m_handlers.end()) return CServiceCodec::EncodeSapStatus(Status::kUnknownService);
    // Renewed for a known service alone: an unknown one returns above and does not keep the
    // session alive, while a known one with malformed fields does. Connect passes here too, so a
    // new session starts with a fresh time.
    m_lastRequest = m_clock();
    AdvanceProgramme();
    return handler->second(request.data() + pvn::wire::kSapRequestHeader,
                           request.size() - pvn::wire::kSapRequestHeader);
}

// The connection served so far goes, a new one is opened and the inner request
// carried out on it; the answer, whoever receives it, names the new connection.
// A refused inner request leaves no connection behind.
std::vector<BYTE> CSAPDriveModel::HandleOnOwnConnection(const std::vector<BYTE>& request) {
    constexpr std::size_t kInner = pvn::wire::kSapRequestHeader;
    if (request.size() < kInner + 2 || request[2] != 0)
        return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
    const BYTE object = request[kInner], operation = request[kInner + 1];
    const bool connectionItself =
        object == kSapObject &&
        (operation == Connect::kOperation || operation == Disconnect::kOperation || operation == kOnOwnConnection);
    // Refused before OpenSession, so the connection served so far survives. Nested connection
    // services would change the session that the answer is to name.
    if (connectionItself) return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
    OpenSession();
    // Gives the inner request a normal header, as Dispatch cuts one off: the outer header followed
    // by object, operation and fields becomes object, operation, new session and fields.
    std::vector<BYTE> inner{object, operation, m_session};
    inner.insert(inner.end(), request.begin() + static_cast<std::ptrdiff_t>(kInner + 2), request.end());
    std::vector<BYTE> answer = Dispatch(Key(object, operation), inner);
    // The first two answer bytes hold the status, and anything but 0 is a refusal. The earlier
    // connection was given up when the new one opened and is not restored.
    if (answer.size() < pvn::wire::kSapAnswerHeader || answer[0] != 0 || answer[1] != 0) {
        m_session = 0;
        return answer;
    }
    // Placed between the answer header and the fields, so a reader has to take one byte more
    // before them than in the plain answer.
    answer.insert(answer.begin() + pvn::wire::kSapAnswerHeader, m_session);
    return answer;
}

void CSAPDriveModel::OpenSession() {
    // Runs through 1 to 255 and leaves out 0, which stands for no session: 254 gives 255, and 255
    // gives 1. The number differs from the last one, so requests that still name the old session
    // are refused.
    m_lastSession = static_cast<BYTE>(m_lastSession % 0xFF + 1);
    m_session = m_lastSession;
    ++m_connections;
}

// An empty result lets the request through; otherwise it is the refusal.
std::vector<BYTE> CSAPDriveModel::CheckSession(BYTE session) {
    // Comes before the real checks, so that even a valid session is dropped. Once the drops are
    // used up the answer is kNoSession until a new connection is opened.
    if (m_pendingDrops > 0) {
        --m_pendingDrops;
        m_session = 0;
        return CServiceCodec::EncodeSapStatus(m_pendingDrop);
    }
    // The test for 0 keeps a request that names session 0 from matching when none is open.
    if (m_session == 0 || session != m_session) return CServiceCodec::EncodeSapStatus(Status::kNoSession);
    // A gap of exactly the timeout is still allowed. Closing the session means the timeout is told
    // once; the next request with that number gets kNoSession.
    if (m_clock() - m_lastRequest > m_sessionTimeout) {
        m_session = 0;
        return CServiceCodec::EncodeSapStatus(Status::kSessionTimedOut);
    }
    return {};
}

// Wraps a function into a handler that decodes the fields, runs it and encodes status and answer.
// Fields that do not decode are refused before the function runs, so it changes nothing on
// malformed input.
template <class Op, class Function>
void CSAPDriveModel::Serve(Function function) {
    m_handlers[Key(Op::kObject, Op::kOperation)] = [function](const BYTE* fields, std::size_t size) {
        typename Op::Request request;
        if (!CServiceCodec::DecodeFields(fields, size, request))
            return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
        typename Op::Answer answer;
        const WORD status = function(request, answer);
        return CServiceCodec::EncodeSapAnswer(status, answer);
    };
}

void CSAPDriveModel::RegisterConnection() {
    Serve<Connect>([this](const NoFields&, ConnectAnswer& answer) -> WORD {
        OpenSession();
        answer.session = m_session;
        return 0;
    });
    Serve<Disconnect>([this](const NoFields&, NoFields&) -> WORD {
        m_session = 0;
        return 0;
    });
    Serve<ReadSAPVersion>([this](const NoFields&, WordAnswer& answer) -> WORD {
        answer.value = m_identity.sapVersion;
        return 0;
    });
    Serve<WriteSAPVersion>([this](const WordRequest& request, NoFields&) -> WORD {
        m_identity.sapVersion = request.value;
        return 0;
    });
    Serve<ReadTextAndLanguageSupport>([this](const NoFields&, WordAnswer& answer) -> WORD {
        // The language selected in parameter 99.01 goes before the identity's, which serves a
        // store without that parameter. Text support sits in the high byte: support 1 with
        // language 2 gives 0x0102.
        const CSAPParameterStore::Parameter* language = m_parameters.Find(99, 1);
        const BYTE id = language ? static_cast<BYTE>(language->value) : m_identity.language;
        answer.value = static_cast<WORD>((m_identity.textSupport << 8) | id);
        return 0;
    });
    Serve<WriteCommunicationSpeed>([this](const SpeedRequest& request, NoFields&) -> WORD {
        static constexpr DWORD kSpeeds[] = {9600, 19200, 38400, 57600, 115200};
        if (request.channel != 1 || std::find(std::begin(kSpeeds), std::end(kSpeeds), request.speed) == std::end(kSpeeds))
            return Status::kValueRefused;
        m_speed = request.speed;
        return 0;
    });
}

void CSAPDriveModel::RegisterDrive() {
    Serve<ReadSWVersion>([this](const NoFields&, TextAnswer& answer) -> WORD {
        answer.text = m_identity.softwareVersion;
        return 0;
    });
    Serve<ReadDriveType>([this](const NoFields&, TextAnswer& answer) -> WORD {
        answer.text = m_identity.driveType;
        return 0;
    });
    Serve<ReadDriveModel>([this](const NoFields&, TextAnswer& answer) -> WORD {
        answer.text = m_identity.model;
        return 0;
    });
    Serve<ReadDriveStatusWord>([this](const NoFields&, DWordAnswer& answer) -> WORD {
        answer.value = m_control.StatusWord(!m_notices.empty());
        return 0;
    });
    Serve<WriteControlWord>([this](const ControlWordRequest& request, NoFields&) -> WORD {
        m_control.ApplyControlWord(request.controlWord);
        return 0;
    });
    Serve<WriteParameterSystemCommand>([this](const WordRequest& request, NoFields&) -> WORD {
        NoteSystemCommand(request.value);
        m_systemCommand = request.value;
        return 0;
    });
    Serve<SpecialReferenceMessage>([this](const ReferenceRequest& request, ReferenceAnswer& answer) -> WORD {
        m_control.ApplyReferenceMessage(request.command, request.reference1, request.reference2);
        // Built after the command was applied, so status word and actual reference already show
        // its effect.
        answer = {m_control.StatusWord(!m_notices.empty()), m_control.ActualReference(),
                  m_control.ReferenceMinimum(), m_control.ReferenceMaximum()};
        return 0;
    });
    Serve<ReadActiveFaultCode>([this](const NoFields&, WordAnswer& answer) -> WORD {
        answer.value = m_control.Fault();
        return 0;
    });
    Serve<ReadAlarm>([this](const NoFields&, WordAnswer& answer) -> WORD {
        if (m_control.Alarm() == 0) return Status::kNoActiveAlarm;
        answer.value = m_control.Alarm();
        return 0;
    });
    Serve<ReadNotice>([this](const FlagRequest&, WordAnswer& answer) -> WORD {
        // Looks without removing: the same notice comes back until it is acknowledged, and 0 means
        // none is waiting.
        answer.value = m_notices.empty() ? WORD{0} : m_notices.front();
        return 0;
    });
    Serve<ReadNotices>([this](const FlagRequest&, NoticesAnswer& answer) -> WORD {
        answer.notices.assign(m_notices.begin(), m_notices.end());
        return 0;
    });
    Serve<WriteNoticeSAPVersion100>([this](const NoticeRequest100& request, NoFields&) -> WORD {
        return Acknowledge(100, request.flag, request.notice, request.code, 0);
    });
    Serve<WriteNoticeSAPVersion101>([this](const NoticeRequest101& request, NoFields&) -> WORD {
        return Acknowledge(101, request.flag, request.notice, request.code, request.further);
    });
    Serve<ReadFaultInformationOne>([this](const FaultInformationRequest& request, BytesAnswer& answer) -> WORD {
        if (request.entry >= m_faultLog.size()) return Status::kNoSuchEntry;
        const LoggedFault& fault = m_faultLog[request.entry];
        switch (request.item) {
        // High byte first: code 2001 goes out as 0x07 0xD1.
        case 0: answer.data = {static_cast<BYTE>(fault.code >> 8), static_cast<BYTE>(fault.code)}; return 0;
        case 1:
            answer.data = {static_cast<BYTE>(fault.seconds >> 24), static_cast<BYTE>(fault.seconds >> 16),
                           static_cast<BYTE>(fault.seconds >> 8), static_cast<BYTE>(fault.seconds)};
            return 0;
        case 2: {
            const auto text = m_faultTexts.find(fault.code);
            // A code without a text gives empty data and success, not a refusal.
            const std::string utf8 = text == m_faultTexts.end() ? std::string() : CByteWriter::WireText(text->second);
            answer.data.assign(utf8.begin(), utf8.end());
            return 0;
        }
        default: return Status::kNoSuchEntry;
        }
    });
    Serve<ReagLongDisplayMessage>([this](const NoFields&, DisplayMessageAnswer& answer) -> WORD {
        const WORD fault = m_control.Fault();
        const WORD alarm = m_control.Alarm();
        // A fault hides an alarm that is active at the same time. The text table has to follow
        // that choice, since both may hold the same code with different texts.
        const WORD code = fault ? fault : alarm;
        answer.kind = fault ? 1 : (alarm ? 2 : 0);
        if (code == 0) return 0;
        const auto& texts = fault ? m_faultTexts : m_alarmTexts;
        const auto text = texts.find(code);
        const std::string utf8 = text == texts.end() ? std::string() : CByteWriter::WireText(text->second);
        answer.codes = {code};
        answer.text.assign(utf8.begin(), utf8.end());
        answer.attributes = {1};
        return 0;
    });
}

WORD CSAPDriveModel::Acknowledge(WORD version, bool flag, WORD notice, WORD code, WORD further) {
    const auto pending = std::find(m_notices.begin(), m_notices.end(), notice);
    if (pending == m_notices.end()) return Status::kValueRefused;
    // Removes the first match alone, so a notice queued twice has to be acknowledged twice. One
    // that is not waiting is refused and not recorded.
    m_notices.erase(pending);
    m_acknowledgements.push_back({version, flag, notice, code, further});
    return 0;
}

void CSAPDriveModel::RegisterParameters() {
    Serve<ReadSpecialParameterMessageForTool>([this](const ParameterMessageRequest& request,
                                                     ParameterMessageAnswer& answer) -> WORD {
        const CSAPParameterStore::Parameter* next = nullptr;
        if (const WORD status = m_parameters.Describe(request.group, request.previousIndex, next); status != 0)
            return status;
        answer = {next->group, next->index, next->displayFormat, next->unitCode,
                  next->minimum, next->maximum, next->value};
        return 0;
    });
    Serve<ReadParameterStatusWord>([this](const ParameterAddress& at, WordAnswer& answer) -> WORD {
        const CSAPParameterStore::Parameter* parameter = m_parameters.Find(at.group, at.index);
        if (!parameter) return Status::kNoSuchParameter;
        answer.value = parameter->statusWord;
        return 0;
    });
    Serve<ReadValueOfTheParameter>([this](const ParameterAddress& at, WordAnswer& answer) -> WORD {
        const CSAPParameterStore::Parameter* parameter = m_parameters.Find(at.group, at.index);
        if (!parameter) return Status::kNoSuchParameter;
        // Asked after the lookup, so an unknown parameter reports kNoSuchParameter even if reads
        // of it are refused.
        if (const WORD refused = m_parameters.ReadRefusal(at.group, at.index)) return refused;
        answer.value = parameter->value;
        return 0;
    });
    Serve<WriteValueOfTheParameter>([this](const ParameterValueRequest& request, NoFields&) -> WORD {
        const WORD status = m_parameters.Write(request.group, request.index, request.value);
        // The store has decided by now. An accepted write goes to the programme, a refused one may
        // enter the exception lists, and the status is passed on unchanged.
        if (status == 0) NoteWritten(request.group, request.index);
        else NoteRefusedWrite(request.group, request.index, request.value);
        return status;
    });
    Serve<ReadNextAndPreviousValue>([this](const ParameterValueRequest& request, NeighbourAnswer& answer) -> WORD {
        return m_parameters.Neighbours(request.group, request.index, request.value, answer.previous, answer.next);
    });
    Serve<ReadParameterName>([this](const ParameterAddress& at, ResponseTextAnswer& answer) -> WORD {
        return m_parameters.Name(at.group, at.index, answer.text, answer.response);
    });
    Serve<ReadUnitInText>([this](const UnitRequest& request, ResponseTextAnswer& answer) -> WORD {
        return m_parameters.UnitText(request.group, request.index, request.unit, answer.text, answer.response);
    });
    Serve<ReadNextAndPreviousTextValues>([this](const TextValuesRequest& request, TextValuesAnswer& answer) -> WORD {
        return m_parameters.TextValues(request.group, request.index, request.count, request.direction,
                                       request.start, kAnswerRoom, answer.entries);
    });
    Serve<ReadParameterMaximumAndMinimum>([this](const ParameterAddress& at, LimitsAnswer& answer) -> WORD {
        const CSAPParameterStore::Parameter* parameter = m_parameters.Find(at.group, at.index);
        // A parameter known just from the exception lists, such as 12.01 in the sample, counts as
        // existing without limits.
        if (!parameter) return FindException(at.group, at.index) ? Status::kNoLimits : Status::kNoSuchParameter;
        if (parameter->noLimits) return Status::kNoLimits;
        answer = {parameter->minimum, parameter->maximum};
        return 0;
    });
    Serve<ReadNextAndPreviousGroup>([this](const GroupRequest& request, GroupRingAnswer& answer) -> WORD {
        // Counts down and alternates the two refusals: with 3 set the answers are busy,
        // rebuilding, busy, and the fourth request gets the ring.
        if (m_busyAnswers > 0)
            return --m_busyAnswers % 2 == 0 ? Status::kGroupListBusy : Status::kGroupListRebuilding;
        return m_parameters.Ring(request.group, answer.flag, answer.previous1, answer.previous2, answer.next1,
                                 answer.next2);
    });
    Serve<ReadNameOfTheGroup>([this](const GroupRequest& request, ResponseTextAnswer& answer) -> WORD {
        return m_parameters.GroupName(request.group, answer.text, answer.response);
    });
}

// Null for an unknown kind and also for a list emptied by NoteRefusedWrite, so a caller may index
// a non-null result and divide by its size.
const std::vector<CSAPDriveModel::DownloadException>* CSAPDriveModel::Exceptions(BYTE kind) const {
    const auto found = m_exceptions.find(kind);
    return found == m_exceptions.end() || found->second.empty() ? nullptr : &found->second;
}

const CSAPDriveModel::DownloadException* CSAPDriveModel::FindException(BYTE group, BYTE index) const {
    for (const auto& [kind, list] : m_exceptions)
        for (const DownloadException& exception : list)
            if (exception.group == group && exception.index == index) return &exception;
    return nullptr;
}

void CSAPDriveModel::NoteSystemCommand(WORD command) {
    const bool downloading = (command & 1) != 0;
    // Cleared when bit 0 goes from off to on: commands 1 and 3 in a row clear once, and 0 ends the
    // download but leaves the lists to be read afterwards.
    if (downloading && !m_downloading) m_exceptions.clear();
    m_downloading = downloading;
}

void CSAPDriveModel::NoteRefusedWrite(BYTE group, BYTE index, WORD value) {
    if (!m_downloading || !m_parameters.Find(group, index)) return;
    // The parameter's last refused value is the one the drive lists.
    for (auto& [kind, list] : m_exceptions)
        std::erase_if(list, [&](const DownloadException& e) { return e.group == group && e.index == index; });
    // Filed under the kind the store gives for this value. An earlier entry, perhaps of another
    // kind, is gone by now, so the parameter is listed once.
    m_exceptions[m_parameters.RefusalKind(group, index, value)].push_back({group, index, value});
}

void CSAPDriveModel::RegisterDownloadExceptions() {
    Serve<ReadTheExceptionAmountsOfDownload>([this](const NoFields&, ExceptionAmountsAnswer& answer) -> WORD {
        // Kind in the high byte and count, capped at 255, in the low one: the sample's three
        // entries of kind 31 give 0x1F03. Emptied lists are skipped.
        for (const auto& [kind, list] : m_exceptions)
            if (!list.empty())
                answer.amounts.push_back(static_cast<WORD>((kind << 8) | std::min<std::size_t>(list.size(), 0xFF)));
        return 0;
    });
    // Position 0 starts at the first parameter; any other position is the identifier
    // after which the next two follow, round the list.
    Serve<ReadNextAndPreviousExceptionInDownload>([this](const ExceptionWalkRequest& request,
                                                         ExceptionWalkAnswer& answer) -> WORD {
        const std::vector<DownloadException>* list = Exceptions(request.kind);
        if (!list) return Status::kNoException;
        std::size_t first = 0;
        if (request.position != 0) {
            const auto at = std::find_if(list->begin(), list->end(), [&](const DownloadException& exception) {
                return Identifier(exception) == request.position;
            });
            if (at == list->end()) return Status::kNoException;
            // The modulo closes the ring. In the sample kind 31 holds 10.03, 99.01 and 99.02:
            // position 0 gives 10.03 and 99.01, position 0x6301 gives 99.02 and then 10.03. A list
            // of one names its entry twice.
            first = (static_cast<std::size_t>(at - list->begin()) + 1) % list->size();
        }
        answer = {Identifier((*list)[first]), 0, Identifier((*list)[(first + 1) % list->size()]), 0};
        return 0;
    });
    Serve<ReadSpecialDownloadExceptionParameterMessage>([this](const ParameterAddress& at,
                                                               ExceptionMessageAnswer& answer) -> WORD {
        const DownloadException* exception = FindException(at.group, at.index);
        const CSAPParameterStore::Parameter* parameter = m_parameters.Find(at.group, at.index);
        if (!exception && !parameter) return Status::kNoSuchParameter;
        // A stored parameter supplies the current values; one known from the exception alone gets
        // zeros and the exception's format and unit.
        if (parameter) answer = {parameter->value, parameter->statusWord, parameter->value, parameter->displayFormat,
                                 parameter->unitCode};
        else answer = {0, 0, 0, exception->displayFormat, exception->unitCode};
        if (exception) answer.downloaded = exception->downloaded;
        return 0;
    });
}

void CSAPDriveModel::RegisterTexts() {
    // A missing text is still an answer with status 0; the response field tells of it. Both
    // handlers keep a copy of this lambda, as the local one ends with the function.
    auto text = [](const std::map<WORD, CString>& texts, WORD code, ResponseTextAnswer& answer) -> WORD {
        const auto found = texts.find(code);
        if (found == texts.end()) answer.response = Status::kResponseNoDriveText;
        else answer.text = found->second;
        return 0;
    };
    Serve<ReadFaultText>([this, text](const CodeRequest& request, ResponseTextAnswer& answer) -> WORD {
        return text(m_faultTexts, request.code, answer);
    });
    Serve<ReadAlarmText>([this, text](const CodeRequest& request, ResponseTextAnswer& answer) -> WORD {
        return text(m_alarmTexts, request.code, answer);
    });
}

// A transfer is opened, moved block by block and then finished or aborted. Its state lives in the
// storage and not in the session, so the disconnect handler does not end it.
void CSAPDriveModel::RegisterStorage() {
    Serve<ReadParameterDownUploadFileIndexes>([this](const NoFields&, FileIndexesAnswer& answer) -> WORD {
        return m_storage.Directory(answer.version, answer.storage, answer.count, answer.entries, answer.storageSize,
                                   answer.blockSize);
    });
    Serve<OpenFileForReading>([this](const FileRequest& request, DWordAnswer& answer) -> WORD {
        return m_storage.OpenRead({request.storage, request.fileNumber, request.fileType}, answer.value);
    });
    Serve<ReadFileBlock>([this](const BlockRequest& request, BytesAnswer& answer) -> WORD {
        return m_storage.ReadBlock(request.offset, request.length, answer.data);
    });
    Serve<OpenFileForWriting>([this](const WriteFileRequest& request, NoFields&) -> WORD {
        return m_storage.OpenWrite({request.storage, request.fileNumber, request.fileType}, request.size);
    });
    Serve<WriteFileBlock>([this](const WriteBlockRequest& request, NoFields&) -> WORD {
        return m_storage.WriteBlock(request.offset, request.data);
    });
    Serve<FinishFileTransfer>([this](const FinishRequest& request, NoFields&) -> WORD {
        return m_storage.Finish(request.checksum);
    });
    Serve<AbortFileTransfer>([this](const NoFields&, NoFields&) -> WORD { return m_storage.Abort(); });
    Serve<ReadTransferState>([this](const NoFields&, TransferStateAnswer& answer) -> WORD {
        m_storage.State(answer.state, answer.received, answer.ended);
        return 0;
    });
}

// ---- the sample drive ----

namespace {
using Parameter = CSAPParameterStore::Parameter;

// Value and limits are raw 16-bit words, so a negative limit is passed as its two's complement:
// -30000 becomes 35536.
Parameter Numeric(BYTE group, BYTE index, const wchar_t* name, BYTE format, BYTE unit, WORD value, WORD minimum,
                  WORD maximum, WORD statusWord = 0) {
    Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.name = name;
    parameter.displayFormat = format;
    parameter.unitCode = unit;
    parameter.value = value;
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    parameter.statusWord = statusWord;
    return parameter;
}

// The limits are the lowest and highest key, as std::map keeps its keys sorted, so at least one
// text is needed. For keys -1, 0 and 1 they are 0xFFFF and 1.
Parameter Listed(BYTE group, BYTE index, const wchar_t* name, std::map<int, CString> texts, WORD value,
                 BYTE format = 0x80, WORD statusWord = 0) {
    Parameter parameter = Numeric(group, index, name, format, 0, value, static_cast<WORD>(texts.begin()->first),
                                  static_cast<WORD>(texts.rbegin()->first), statusWord);
    parameter.valueTexts = std::move(texts);
    return parameter;
}

// The start value is fixed, so the bytes are the same on each run, and a shorter image equals the
// start of a longer one.
std::vector<BYTE> BackupImage(std::size_t size) {
    std::vector<BYTE> image(size);
    std::uint32_t state = 0x2F6E2B1u;
    for (BYTE& byte : image) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, because the low bits of such a generator repeat after short periods.
        byte = static_cast<BYTE>(state >> 24);
    }
    return image;
}
} // namespace

// Writes a header, a table and two set sizes over pseudo-random bytes, so whatever is not written
// below stays filler.
std::vector<BYTE> CSAPDriveModel::LayoutBackupImage() {
    std::vector<BYTE> image = BackupImage(6000);
    // Fields of two 16-bit words, each high byte first, low word first.
    const auto put = [&image](std::size_t offset, DWORD value) {
        const WORD low = value & 0xFFFF, high = static_cast<WORD>(value >> 16);
        image[offset] = static_cast<BYTE>(low >> 8);
        image[offset + 1] = static_cast<BYTE>(low & 0xFF);
        image[offset + 2] = static_cast<BYTE>(high >> 8);
        image[offset + 3] = static_cast<BYTE>(high & 0xFF);
    };
    constexpr DWORD kAbsent = 0xFFFFFFFF;
    put(0, 0x01000100);   // not the old layout's marker
    put(4, 48);           // header length
    // Bytes 24 to 43 hold five offsets of four bytes each; the last two are marked absent.
    put(12, 24);          // subset table from byte 24 ...
    put(20, 44);          // ... to byte 44
    put(24, 0);           // the whole image
    put(28, 100);         // user parameter set 1: 2000 bytes at 100
    put(100, 2000);
    // 100 + 2000 = 2100, so the second set follows directly on the first, and it ends at 3100,
    // well inside the 6000 bytes.
    put(32, 2100);        // user parameter set 2: 1000 bytes at 2100
    put(2100, 1000);
    put(36, kAbsent);
    put(40, kAbsent);
    return image;
}

std::unique_ptr<CSAPDriveModel> CSAPDriveModel::Sample() {
    auto drive = std::make_unique<CSAPDriveModel>();
    CSAPParameterStore& store = drive->Parameters();
    const WORD readOnly = CSAPParameterStore::kReadOnly;

    store.AddGroup(1, L"OPERATING DATA");
    store.AddGroup(10, L"START/STOP/DIR");
    store.AddGroup(11, L"REFERENCE SELECT");
    store.AddGroup(17, CString());
    store.AddGroup(29, L"MAINTENANCE TRIG");
    store.AddGroup(99, L"START-UP DATA");

    store.AddParameter(Numeric(1, 1, L"SPEED", 1, 4, 1450, static_cast<WORD>(-30000), 30000, readOnly));
    store.AddParameter(Numeric(1, 2, L"OUTPUT FREQ", 3, 3, 495, static_cast<WORD>(-5000), 5000, readOnly));
    store.AddParameter(Numeric(1, 3, L"CURRENT", 2, 2, 123, 0, 20000, readOnly));

    // A value list with gaps, and a change that alters other parameters.
    store.AddParameter(Listed(10, 1, L"EXT1 COMMANDS",
                              {{0, L"NOT SEL"}, {1, L"DI1"}, {2, L"DI1,2"}, {3, L"DI1P,2P"}, {10, L"COMM"}}, 2, 0x80,
                              CSAPParameterStore::kAffectsOthers));
    store.AddParameter(Listed(10, 2, L"EXT2 COMMANDS", {{0, L"NOT SEL"}, {1, L"DI1"}, {10, L"COMM"}}, 0));
    store.AddParameter(Listed(10, 3, L"DIRECTION", {{1, L"FORWARD"}, {2, L"REVERSE"}, {3, L"REQUEST"}}, 3));
    // Signed permitted values without texts of their own.
    store.AddParameter(Listed(10, 4, L"JOG SELECT", {{-1, CString()}, {0, CString()}, {1, CString()}}, 0, 0x81));

    store.AddParameter(Numeric(11, 1, L"RESET RUN TIME", 0, 0, 0, 0, 1, CSAPParameterStore::kZeroOnly));
    store.AddParameter(Numeric(11, 2, L"DI STATUS", 12, 0, 0x0012, 0, 0x3F, readOnly));
    store.AddParameter(Numeric(11, 3, L"PID SETPOINT", 12, 0, 0x0100, 0, 0x0FFF));
    store.AddParameter(Numeric(11, 4, L"RUN TIME", 16, 0, 300, 0, 0xFFFF));
    store.AddParameter(Numeric(11, 5, L"ACCELER TIME 1", 2, 6, 500, 100, 18000));
    store.AddParameter(Numeric(11, 6, L"REF1 MIN", 0, 9, 0, 0, 500));

    store.AddParameter(Numeric(17, 1, L"SERVICE FLAGS", 0, 0, 0, 0, 0xFFFF));

    for (BYTE index = 2; index <= 8; index += 2)
        store.AddParameter(Numeric(29, index, L"TRIG COUNTER", 0, 0, 5000, 0, 0xFFFF));

    store.AddParameter(Listed(99, 1, L"LANGUAGE", {{0, L"ENGLISH"}, {1, L"ENGLISH (AM)"}, {2, L"DEUTSCH"}}, 0));
    store.AddParameter(Listed(99, 2, L"APPLIC MACRO", {{1, L"STANDARD"}, {2, L"3-WIRE"}, {3, L"ALTERNATE"}}, 1));
    // Read by identification as register 9904: 1 and 2 vector control, 3 scalar.
    store.AddParameter(Listed(99, 4, L"MOTOR CTRL MODE", {{1, L"VECTOR:SPEED"}, {2, L"VECTOR:TORQ"}, {3, L"SCALAR"}}, 1));
    Parameter voltage = Numeric(99, 5, L"MOTOR NOM VOLT", 0, 1, 400, 115, 760);
    // The limits request answers kNoLimits, although the parameter message still carries 115 and
    // 760.
    voltage.noLimits = true;
    store.AddParameter(voltage);
    store.AddParameter(Numeric(99, 6, CString(), 2, 2, 100, 20, 4000));

    store.SetUnitText(1, L"V");
    store.SetUnitText(2, L"A");
    store.SetUnitText(3, L"Hz");
    store.SetUnitText(4, L"rpm");
    store.SetUnitText(5, L"%");
    store.SetUnitText(6, L"s");

    drive->SetFaultText(1, L"OVERCURRENT");
    drive->SetFaultText(2, L"DC OVERVOLT");
    drive->SetFaultText(16, L"EARTH FAULT");
    drive->SetAlarmText(2001, L"OVERCURRENT");
    drive->SetAlarmText(2009, L"DEVICE OVERTEMP");

    // The lists are preset as if a download had been refused in part. Parameter 12.01 is not in
    // the store, so its message is answered from the exception alone, and kind 31 gets three
    // entries for walking the ring.
    drive->AddDownloadException(8, {11, 5, 50});
    drive->AddDownloadException(10, {10, 1, 7});
    drive->AddDownloadException(30, {12, 1, 5, 0, 1});
    drive->AddDownloadException(31, {10, 3, 0});
    drive->AddDownloadException(31, {99, 1, 0});
    drive->AddDownloadException(31, {99, 2, 0});

    drive->Storage().PutFile({2, 1, 3}, BackupImage(3000));
    drive->Storage().PutFile({2, 2, 5}, BackupImage(400));
    return drive;
}
