#pragma once
// Which drive parameters are tied to each analog and digital input and output and
// each relay output of a drive at the moment. The I/O root is a tree of kind
// groups, I/O groups and copies of the drive's parameters, built from the
// definition file (CMonitorBuild::BuildIOMappingTable); the table answers from the
// copies' current values.
#include <memory>
#include <vector>

#include "PvnExport.h"
#include "WinTypes.h"

class CParameterGroup;
class CParameterSet;

class PVNBO32_API CIOMappingTable {
public:
    // I/O types of the definition file's mapping entries.
    static constexpr WORD kSingleParameter = 0;
    static constexpr WORD kCodedParameters = 1;
    static constexpr WORD kSelectorParameter = 2;

    // The table owns the I/O root; the parameter root is the drive's tree (not owned).
    CIOMappingTable(std::unique_ptr<CParameterGroup> ioRoot, CParameterGroup* parameterRoot);
    virtual ~CIOMappingTable();
    CIOMappingTable(const CIOMappingTable&) = delete;
    CIOMappingTable& operator=(const CIOMappingTable&) = delete;

    CParameterGroup* GetIORoot();
    // The drive hands over its new tree (or null) after reading its parameter set again.
    void SetParameterRoot(CParameterGroup* parameterRoot);
    // The active parameters of one I/O group, by its I/O type. At least one element:
    // a single null element when none is active.
    std::vector<CParameterSet*> GetActiveIOParameter(CParameterGroup* ioGroup);

private:
    CParameterGroup* m_parameterRoot;
    std::unique_ptr<CParameterGroup> m_ioRoot;
};
