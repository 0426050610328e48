#pragma once
// Splits a list of registers into runs that one frame can carry: neighbours in
// the list whose registers follow each other, up to a maximum length. The list
// order is kept, so writes reach the drive in the order the caller gave.
#include <cstddef>
#include <vector>

#include "WinTypes.h"

class CRegisterRuns {
public:
    struct Run {
        WORD start;           // first register
        WORD count;           // registers start .. start + count - 1
        std::size_t first;    // list position of the first register
    };

    static std::vector<Run> Plan(const std::vector<WORD>& registers, std::size_t count, WORD maxLength);
};
