#pragma once
// Builds one drive per node for CTargetArrayDirector.
#include <memory>
#include <vector>

#include "PvnExport.h"
#include "WinTypes.h"

class CTarget;

class PVNBO32_API CTargetArrayBuilder {
public:
    using TargetList = std::vector<std::unique_ptr<CTarget>>;

    CTargetArrayBuilder() = default;
    CTargetArrayBuilder(const CTargetArrayBuilder&) = delete;
    CTargetArrayBuilder& operator=(const CTargetArrayBuilder&) = delete;

    virtual bool BuildTarget(WORD node) = 0;
    // The drives built so far, null before the first build. The caller takes
    // drives out of the list to keep them beyond the builder.
    virtual TargetList* GetTargetArray() = 0;
    virtual ~CTargetArrayBuilder() = default;
};
