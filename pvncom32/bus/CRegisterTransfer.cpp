/*
 * Reads and writes registers by handing m_bus.Run a callable that talks to the transport. The list
 * calls check their arguments, then TransferRuns sends each planned run as one frame and fills in
 * a status per list position. A refused run of several registers goes through Read or Write again,
 * with one m_bus.Run per register. A status that is neither success nor a refusal counts as the
 * drive lost: it is copied to the remaining positions and nothing more is sent.
 */
#include "CRegisterTransfer.h"

#include <algorithm>

#include "CBusSettingsCheck.h"
#include "CommStatus.h"
#include "RegisterLimits.h"

using namespace pvn::comm;

WORD CRegisterTransfer::Read(WORD node, WORD reg, WORD* value) {
    if (!value) return kInvalidArgument;
    if (!CBusSettingsCheck::IsValidNode(node)) return kBadNode;
    // Read into a local first, so the caller's value stays untouched when the read fails.
    WORD read = 0;
    const WORD status = m_bus.Run(
        node, [&](CRtuTransport& port) { return port.ReadHoldingRegisters(static_cast<BYTE>(node), reg, 1, &read); });
    if (status == kOk) *value = read;
    return status;
}

WORD CRegisterTransfer::Write(WORD node, WORD reg, WORD value) {
    if (!CBusSettingsCheck::IsValidNode(node)) return kBadNode;
    return m_bus.Run(
        node, [&](CRtuTransport& port) { return port.WriteSingleRegister(static_cast<BYTE>(node), reg, value); });
}

WORD CRegisterTransfer::CheckList(WORD node, const std::vector<WORD>& registers, std::size_t valueCount, int count) {
    // The sign is tested first, since a cast of -1 would give a huge size. Bad counts are reported
    // ahead of a bad node.
    if (count < 0 || registers.size() < static_cast<std::size_t>(count) || valueCount < static_cast<std::size_t>(count))
        return kInvalidArgument;
    return CBusSettingsCheck::IsValidNode(node) ? kOk : kBadNode;
}

// Callers read the statuses whatever the result: none may say success.
WORD CRegisterTransfer::FailAll(std::vector<WORD>& statuses, int count, WORD status) {
    // Grows but never shrinks the vector; the fill covers entries past count too.
    if (count > 0) statuses.resize(std::max(statuses.size(), static_cast<std::size_t>(count)));
    std::fill(statuses.begin(), statuses.end(), status);
    return status;
}

// Tries each register of a refused run alone. Returns the status that lost the
// drive, or 0 when the drive kept answering.
template <class Single>
WORD CRegisterTransfer::OneByOne(const CRegisterRuns::Run& run, std::vector<WORD>& statuses, Single single) {
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        statuses[i] = single(i);
        if (statuses[i] != kOk && !IsDriveRefusal(statuses[i])) {
            // Lost at position 4 of a run covering 3 to 6: 3 keeps its own result, 4 to 6 get the
            // lost status.
            std::fill(statuses.begin() + static_cast<std::ptrdiff_t>(i), statuses.begin() + static_cast<std::ptrdiff_t>(run.first + run.count), statuses[i]);
            return statuses[i];
        }
    }
    return kOk;
}

// Sends the runs of the list one frame each through send(port, run) -> status.
// A run the drive refuses goes register by register through single(position).
// Fills the statuses; returns the status that lost the drive, or 0.
template <class SendRun, class Single>
WORD CRegisterTransfer::TransferRuns(WORD node, const std::vector<WORD>& registers, std::size_t total, WORD maxRun,
                                     std::vector<WORD>& statuses, SendRun send, Single single) {
    // Plan sees only the first total registers, so every run's positions lie inside statuses once
    // it has this size; entries past total stay as they were.
    statuses.resize(std::max(statuses.size(), total));
    WORD lost = kOk;
    for (const CRegisterRuns::Run& run : CRegisterRuns::Plan(registers, total, maxRun)) {
        const auto first = statuses.begin() + static_cast<std::ptrdiff_t>(run.first);
        if (lost != kOk) {
            std::fill(first, first + run.count, lost);
            continue;
        }
        const WORD status = m_bus.Run(node, [&](CRtuTransport& port) { return send(port, run); });
        // A refused single register already has its own status, so only longer runs are retried.
        // OneByOne starts after Run has returned, because single calls Run itself.
        if (IsDriveRefusal(status) && run.count > 1) {
            lost = OneByOne(run, statuses, single);
        } else {
            std::fill(first, first + run.count, status);
            if (status != kOk && !IsDriveRefusal(status)) lost = status;
        }
    }
    return lost;
}

WORD CRegisterTransfer::ReadList(WORD node, const std::vector<WORD>& registers, std::vector<WORD>& values,
                                 std::vector<WORD>& statuses, int count) {
    // values is output here and grown below, so the value count has nothing to check and the
    // registers' size is passed.
    if (const WORD invalid = CheckList(node, registers, registers.size(), count); invalid != kOk)
        return FailAll(statuses, count, invalid);
    const auto total = static_cast<std::size_t>(count);
    values.resize(std::max(values.size(), total));
    std::vector<WORD> frame(pvn::comm::kMaxReadRegisters);
    const WORD lost = TransferRuns(
        node, registers, total, pvn::comm::kMaxReadRegisters, statuses,
        [&](CRtuTransport& port, const CRegisterRuns::Run& run) {
            const WORD status = port.ReadHoldingRegisters(static_cast<BYTE>(node), run.start, run.count, frame.data());
            // A refused or failed frame leaves the values of its run as they were.
            if (status == kOk)
                std::copy_n(frame.begin(), run.count, values.begin() + static_cast<std::ptrdiff_t>(run.first));
            return status;
        },
        [&](std::size_t i) { return Read(node, registers[i], &values[i]); });
    if (lost != kOk) return lost;
    // Only the first count statuses are judged, as the caller's vector may be longer. A count of 0
    // gives kOk.
    return std::all_of(statuses.begin(), statuses.begin() + count, [](WORD s) { return s == kOk; }) ? kOk : kBlockReadDone;
}

WORD CRegisterTransfer::WriteList(WORD node, const std::vector<WORD>& registers, const std::vector<WORD>& values,
                                  std::vector<WORD>& statuses, int count) {
    if (const WORD invalid = CheckList(node, registers, values.size(), count); invalid != kOk)
        return FailAll(statuses, count, invalid);
    const WORD lost = TransferRuns(
        node, registers, static_cast<std::size_t>(count), pvn::comm::kMaxWriteRegisters, statuses,
        [&](CRtuTransport& port, const CRegisterRuns::Run& run) {
            const auto target = static_cast<BYTE>(node);
            // Neighbours in a run are neighbours in the list too, so their values lie contiguous
            // from run.first.
            return run.count == 1 ? port.WriteSingleRegister(target, run.start, values[run.first])
                                  : port.WriteMultipleRegisters(target, run.start, run.count, &values[run.first]);
        },
        [&](std::size_t i) { return Write(node, registers[i], values[i]); });
    if (lost != kOk) return lost;
    // A lost drive has returned above, so a failure found here is a refusal.
    const auto failed = std::find_if(statuses.begin(), statuses.begin() + count, [](WORD s) { return s != kOk; });
    return failed == statuses.begin() + count ? kOk : *failed;
}
