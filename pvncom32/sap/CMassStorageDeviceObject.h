#pragma once
// Files in the drive's mass storage (the backup image and the parameter sets),
// read and written in blocks. A transfer can be stopped from its progress
// listener or by CSAPBase::AskToAbortSAPService: it then tells the drive, which
// drops what it received, and returns 0xFFFE; one asked to stop before its
// first request sends nothing. The caller clears a stale request where the
// user starts (CSAPBase::ClearAbortRequest), never the transfer. A garbled answer stops nothing
// the drive took: a block is sent again (a drive refuses a block it holds, and
// says it holds it), the finish once, the drive asked where its answer cannot
// be told. A finish whose outcome the drive cannot tell either gives
// kNotConfirmed (24): the drive may hold the new file, or the old one.
#include <vector>

#include "CCommunicationProgressListener.h"
#include "CSAPBase.h"
#include "SapMessages.h"

class PVNCOM32_API CMassStorageDeviceObject : public CSAPBase {
public:
    // The listener may be null. data is replaced only when the whole file arrived.
    WORD ReadFileData(WORD node, WORD storage, BYTE fileNumber, BYTE fileType, std::vector<BYTE>& data,
                      CCommunicationProgressListener* listener);
    WORD WriteFileData(WORD node, WORD storage, BYTE fileNumber, BYTE fileType, const std::vector<BYTE>& data,
                       CCommunicationProgressListener* listener);

private:
    static void Announce(CCommunicationProgressListener* listener, std::size_t size);
    // A listener that answers false asks for the abort.
    static void Report(CCommunicationProgressListener* listener, int blocksDone);
    // Ends a transfer that stopped midway; the drive is told unless it is lost.
    static WORD Stop(WORD node, WORD status);
    // One block at its offset. A block sent again within its attempts (its
    // first answer came garbled) is refused as out of sequence where the drive
    // took the first: the drive then says it holds the block, and it is done.
    static WORD WriteBlock(WORD node, const pvn::sap::WriteBlockRequest& block);
    // The finish goes out once. Where its answer cannot be told, the drive
    // says whether the transfer (of the kind given, pvn::sap::TransferState)
    // is over and with what answer; one the drive never took is sent again.
    // kNotConfirmed where the drive cannot be asked either.
    static WORD Finish(WORD node, std::uint32_t checksum, BYTE transfer);
};
