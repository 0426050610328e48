#pragma once
// Register reads and writes of one node, single or as lists. A list goes out
// in as few frames as its runs of neighbouring registers allow; when the drive
// refuses a frame, its registers are tried one by one so that each gets its
// own status. A lost drive ends the list at once: the registers not yet done
// get the lost status.
#include <vector>

#include "CRegisterRuns.h"
#include "CSerialBus.h"
#include "WinTypes.h"

class CRegisterTransfer {
public:
    explicit CRegisterTransfer(CSerialBus& bus) : m_bus(bus) {}

    WORD Read(WORD node, WORD reg, WORD* value);
    WORD Write(WORD node, WORD reg, WORD value);
    // 0 when every register was read, kBlockReadDone when the drive refused
    // some (their statuses say which), else the status that stopped the list.
    WORD ReadList(WORD node, const std::vector<WORD>& registers, std::vector<WORD>& values,
                  std::vector<WORD>& statuses, int count);
    // 0 when every register was written, else the status of the first register
    // that failed; the statuses say which ones.
    WORD WriteList(WORD node, const std::vector<WORD>& registers, const std::vector<WORD>& values,
                   std::vector<WORD>& statuses, int count);

private:
    template <class SendRun, class Single>
    WORD TransferRuns(WORD node, const std::vector<WORD>& registers, std::size_t total, WORD maxRun,
                      std::vector<WORD>& statuses, SendRun send, Single single);
    template <class Single>
    WORD OneByOne(const CRegisterRuns::Run& run, std::vector<WORD>& statuses, Single single);
    static WORD FailAll(std::vector<WORD>& statuses, int count, WORD status);
    static WORD CheckList(WORD node, const std::vector<WORD>& registers, std::size_t valueCount, int count);

    CSerialBus& m_bus;
};
