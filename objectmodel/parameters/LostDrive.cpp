/*
 * Decides from a failed operation's status and the bus's own record whether a transfer should go
 * on. AfterFailure may change that record by declaring the drive lost, which IsDeclared then
 * reports; MetNothing only asks.
 */
#include "LostDrive.h"

#include "CCommunicationFacade.h"
#include "CLibraryFrame.h"
#include "CommStatus.h"

namespace lostdrive {

namespace {
constexpr UINT kRestNotWritten = 921;   // "Values not written because the connection to the drive was lost: REPLACE."
constexpr WORD kAddressedNode = 0;
}   // namespace

bool AfterFailure(WORD status) {
    // Asked before the status is looked at: once the drive is declared lost, even a failure that
    // waited for nothing returns true.
    if (CCommunicationFacade::IsDriveLostDeclared(kAddressedNode)) return true;
    const bool waited = status == pvn::comm::kNoAnswer || status == pvn::comm::kBadCrc ||
                        status == pvn::comm::kBadAnswer || status == pvn::comm::kNotConfirmed;
    if (!waited) return false;
    DWORD silentMs = 0;
    if (!CCommunicationFacade::HasLostTheDrive(kAddressedNode, silentMs)) return false;
    CCommunicationFacade::DeclareDriveLost(kAddressedNode);
    return true;
}

bool IsDeclared() { return CCommunicationFacade::IsDriveLostDeclared(kAddressedNode); }

bool MetNothing(WORD status) {
    if (status == pvn::comm::kNoAnswer) return true;
    // A garbled answer ends here as false, since something did come back from the line.
    if (status != pvn::comm::kNotConfirmed) return false;
    DWORD silentMs = 0;
    return CCommunicationFacade::GetUnansweredOperations(kAddressedNode, silentMs) > 0 &&
           CCommunicationFacade::GetLineFault(kAddressedNode) == pvn::comm::LineFault::kSilent;
}

CString RestNotWrittenText(std::size_t count) {
    return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kRestNotWritten), L"REPLACE",
                                     CString::FormatC(L"%zu", count));
}

}   // namespace lostdrive
