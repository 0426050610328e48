#pragma once
// A small large (panel-link) drive for the backup tests: check parameters 33.01
// to 33.03, the parameter lock 16.02 and identification-run results 97.01 to
// 97.06. The drive model has no parameter lock of its own, so the tests put one
// in front of it: while 16.02 is not 0, writes to group 97 are refused as
// read-only. Every read and write that reaches the drive is logged in order.
// The simulated bus asks from its own thread, so the log has a lock.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CPanelLinkDriveModel.h"
#include "CParameterGroup.h"
#include "CServiceCodec.h"
#include "CServiceStatus.h"
#include "CTarget.h"
#include "PanelLinkMessages.h"

namespace holdertest {

constexpr WORD kLockGroup = 16, kLockIndex = 2;
constexpr DWORD kLockedValue = 358;   // any value but 0 keeps the lock closed
constexpr WORD kResultGroup = 97;
constexpr WORD kCheckGroup = 33;
constexpr DWORD kCheckValues[] = {7110, 0x240, 12};

struct Write {
    WORD group = 0;
    WORD index = 0;
    DWORD value = 0;
    friend bool operator==(const Write&, const Write&) = default;
};

// Puts the parameter on the drive, or gives it a new value.
inline void SetOnDrive(CPanelLinkDriveModel& drive, WORD group, WORD index, DWORD value) {
    CPanelLinkDriveModel::Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.dataType = 7;   // unsigned 32-bit
    parameter.value = value;
    parameter.maximum = 0xFFFFFFFF;
    drive.AddParameter(parameter);
}

inline std::unique_ptr<CPanelLinkDriveModel> MakeLargeDrive() {
    auto drive = std::make_unique<CPanelLinkDriveModel>();
    for (WORD index = 1; index <= 3; ++index) SetOnDrive(*drive, kCheckGroup, index, kCheckValues[index - 1]);
    SetOnDrive(*drive, kLockGroup, kLockIndex, kLockedValue);
    for (WORD index = 1; index <= 6; ++index) SetOnDrive(*drive, kResultGroup, index, 0);
    return drive;
}

// A drive that hands out a tree and an identification record.
class CLargeDriveStub : public CTarget {
public:
    CString GetDriveParameterPath() override { return CString(); }
    bool GetParameterSet(CParameterSet*& root) override {
        root = this->root;
        return setAnswers;
    }
    CDriveInfo* GetDriveInfo() override { return info; }

    CParameterSet* root = nullptr;
    bool setAnswers = true;
    CDriveInfo* info = nullptr;
};

// Decides how a panel-link request fares before the drive sees it: refused by
// the lock, failed by the test, or passed on. Logs the writes it passes on.
class CSimulatedLock {
public:
    using Injection = std::function<WORD(const Write& write)>;   // a status for the write, 0 = pass

    explicit CSimulatedLock(CPanelLinkDriveModel& drive) : m_drive(drive) {}

    // The status that refuses the request (a payload: operation, fields), or 0.
    WORD Refusal(const std::vector<BYTE>& payload) {
        std::lock_guard lock(m_mutex);
        if (const std::optional<Write> read = DecodeRead(payload)) m_reads.push_back(*read);
        const std::optional<Write> write = DecodeWrite(payload);
        if (!write) return 0;
        if (m_inject)
            if (const WORD status = m_inject(*write); status != 0) return status;
        if (write->group == kResultGroup && Locked()) return CServiceStatus::kReadOnly;
        m_writes.push_back(*write);
        return 0;
    }
    bool Locked() {
        DWORD lock = 0;
        return m_drive.GetValue(kLockGroup, kLockIndex, lock) && lock != 0;
    }

    void Inject(Injection inject) {
        std::lock_guard lock(m_mutex);
        m_inject = std::move(inject);
    }
    std::vector<Write> Reads() {   // value 0
        std::lock_guard lock(m_mutex);
        return m_reads;
    }
    std::vector<Write> Writes() {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    void ClearLog() {
        std::lock_guard lock(m_mutex);
        m_reads.clear();
        m_writes.clear();
    }

private:
    static std::optional<Write> DecodeRead(const std::vector<BYTE>& payload) {
        using Read = pvn::pl::ReadParameterValue;
        Read::Request request;
        if (payload.empty() || payload[0] != Read::kOperation ||
            !CServiceCodec::DecodeFields(payload.data() + 1, payload.size() - 1, request))
            return std::nullopt;
        return Write{request.group, request.index, 0};
    }
    static std::optional<Write> DecodeWrite(const std::vector<BYTE>& payload) {
        using Store = pvn::pl::StoreParameterValue;
        if (payload.empty() || (payload[0] != Store::kOperation && payload[0] != pvn::pl::WriteOperationalValue::kOperation))
            return std::nullopt;
        Store::Request request;
        if (!CServiceCodec::DecodeFields(payload.data() + 1, payload.size() - 1, request)) return std::nullopt;
        return Write{request.group, request.index, request.value};
    }

    CPanelLinkDriveModel& m_drive;
    std::mutex m_mutex;
    Injection m_inject;
    std::vector<Write> m_reads;
    std::vector<Write> m_writes;
};

} // namespace holdertest
