#pragma once
// Builds a drive for each node with a CDriveBuilder and a CTargetDirector of its own.
#include <optional>

#include "CString.h"
#include "CTargetArrayBuilder.h"

class PVNBO32_API CDriveArrayBuilder : public CTargetArrayBuilder {
public:
    explicit CDriveArrayBuilder(CString definitionDirectory);
    ~CDriveArrayBuilder() override;

    bool BuildTarget(WORD node) override;
    TargetList* GetTargetArray() override;

private:
    CString m_definitionDirectory;
    std::optional<TargetList> m_targets;   // created by the first build
};
