#include "CDriveLostWatch.h"

#include "CCommunicationFacade.h"
#include "CErrorStorage.h"
#include "CommStatus.h"

void CDriveLostWatch::Restart() { m_watchingSince = std::chrono::steady_clock::now().time_since_epoch().count(); }

bool CDriveLostWatch::BusLostTheDrive() const {
    const WORD node = m_node;
    if (CCommunicationFacade::IsDriveLostDeclared(node)) return true;
    DWORD silentMs = 0;
    if (!CCommunicationFacade::HasLostTheDrive(node, silentMs)) return false;
    // Only a silence that began while the status watched the drive counts: not
    // one left over from before (a drive gone earlier).
    const auto watching =
        std::chrono::steady_clock::now() -
        std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_watchingSince.load()));
    return std::chrono::milliseconds(silentMs) < watching;
}

CDriveLostWatch::Verdict CDriveLostWatch::ReadFailed(WORD status, bool lost, bool libraryTextFirst) {
    // Whatever failed: once nothing usable has come from the drive for as long
    // as the bus takes to find it lost (silent, garbling or answering too late
    // for good), the drive is lost.
    if (BusLostTheDrive()) return Verdict::lost;
    if (lost) {
        // One operation without a usable answer may be a passing fault (a lost,
        // garbled or late answer); the drive is lost once the bus has had none
        // from it for longer than that.
        return pvn::comm::IsDriveLost(status) ? Verdict::goOn : Verdict::lost;
    }
    // A drive that answered busy, failing or out of step is still there: the
    // updates go on, so that they notice when it is lost.
    if (pvn::comm::IsPassingFailure(status)) return Verdict::goOn;
    // A refusal now and then is not the drive refusing for good.
    if (pvn::comm::IsDriveRefusal(status) && ++m_refusedTicks < kRefusedTicksBeforeStop) return Verdict::goOn;
    if (!m_readsStopped) {
        if (libraryTextFirst) CErrorStorage::AddError(CCommunicationFacade::GetErrorMessage(status, false));
        CErrorStorage::AddError(kTextStatusUpdateFailed);
        m_readsStopped = true;
    }
    // The ticks go on, watching for a lost drive.
    return Verdict::goOn;
}

CDriveLostWatch::Verdict CDriveLostWatch::Probed(WORD status, bool lost) {
    if (status == 0) {
        // The drive answers the status again: the updates resume.
        m_refusedTicks = 0;
        m_readsStopped = false;
        return Verdict::goOn;
    }
    return BusLostTheDrive() || (lost && !pvn::comm::IsDriveLost(status)) ? Verdict::lost : Verdict::goOn;
}

void CDriveLostWatch::Watch(const void* owner, std::function<void()> handler) const {
    CCommunicationFacade::SetDriveLostHandler(owner, m_node, std::move(handler));
}

void CDriveLostWatch::Unwatch(const void* owner) { CCommunicationFacade::ClearDriveLostHandler(owner); }
