#pragma once
// Files in the drive's mass storage (the backup image and the parameter sets),
// read and written in blocks. A transfer can be stopped from its progress
// listener or by CSAPBase::AskToAbortSAPService: it then tells the drive, which
// drops what it received, and returns 0xFFFE.
#include <vector>

#include "CCommunicationProgressListener.h"
#include "CSAPBase.h"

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
    static WORD Finish(WORD node, std::uint32_t checksum);
};
