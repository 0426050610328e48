#pragma once
// Registers of a simulated drive that answer a single-register read with the
// number of reads of them so far: a monitor that stores every reading once
// holds 1, 2, 3 ... without a gap. The simulator must stop before the counter
// goes.
#include <map>
#include <mutex>

#include "CDriveSimulator.h"
#include "CRegisterFunctions.h"
#include "WinTypes.h"

class CReadCounter {
public:
    // Counts the reads of the registers first .. first + count - 1; other reads
    // get the simulator's plain answer.
    void Install(CDriveSimulator& simulator, WORD first, WORD count) {
        CFunctionTable& table = simulator.Functions();
        const CFunctionTable::Function plain = *table.Find(CRegisterFunctions::kReadHolding);
        table.Register(CRegisterFunctions::kReadHolding, plain.length,
                       [this, plain, first, count](CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
                           const WORD start = CRegisterFunctions::WordAt(request, 1);
                           const WORD words = CRegisterFunctions::WordAt(request, 3);
                           if (words != 1 || start < first || start >= first + count)
                               return plain.handler(drive, request);
                           std::lock_guard lock(m_lock);
                           CFunctionTable::Bytes answer{CRegisterFunctions::kReadHolding, 2};
                           CRegisterFunctions::PutWord(answer, ++m_reads[start]);
                           return answer;
                       });
    }

    WORD Reads(WORD reg) {
        std::lock_guard lock(m_lock);
        return m_reads[reg];
    }

private:
    std::mutex m_lock;
    std::map<WORD, WORD> m_reads;
};
