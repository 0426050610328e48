#pragma once
// What the start page needs of its generation's sheet: linking the run the user
// chose, the guided run or the chosen sections.
#include <vector>

#include "WinTypes.h"

class IRunLinking {
public:
    virtual ~IRunLinking() = default;
    virtual void ChainAllPages() = 0;
    virtual void ChainSelectedPages(const std::vector<WORD>* sectionIds) = 0;
};
