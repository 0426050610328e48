#include "CIOMappingTable.h"

#include "CParameter.h"
#include "CParameterGroup.h"

CIOMappingTable::CIOMappingTable(std::unique_ptr<CParameterGroup> ioRoot, CParameterGroup* parameterRoot)
    : m_parameterRoot(parameterRoot), m_ioRoot(std::move(ioRoot)) {}

CIOMappingTable::~CIOMappingTable() = default;

CParameterGroup* CIOMappingTable::GetIORoot() { return m_ioRoot.get(); }

void CIOMappingTable::SetParameterRoot(CParameterGroup* parameterRoot) { m_parameterRoot = parameterRoot; }

std::vector<CParameterSet*> CIOMappingTable::GetActiveIOParameter(CParameterGroup* ioGroup) {
    std::vector<CParameterSet*> active{nullptr};
    if (!ioGroup || !m_parameterRoot) return active;
    // The copies as they are: the group never reads children of its own from the drive.
    const CParameterSetList& children = ioGroup->Children();
    if (children.empty()) return active;

    switch (ioGroup->GetIOType()) {
    case CIOMappingTable::kSingleParameter: active[0] = children.front().get(); break;
    case CIOMappingTable::kSelectorParameter:
        // The selector's value is the register of the parameter in use.
        if (auto* selector = dynamic_cast<CParameter*>(children.front().get()))
            active[0] = m_parameterRoot->FindChild(selector->GetActualValue());
        break;
    case CIOMappingTable::kCodedParameters: {
        std::vector<CParameterSet*> found;
        for (const auto& child : children) {
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            const auto codes = parameter ? parameter->GetIOList() : nullptr;
            if (!codes) continue;
            // A code listed twice lists its parameter twice.
            for (WORD code : *codes)
                if (code == parameter->GetActualValue()) found.push_back(parameter);
        }
        if (!found.empty()) active = std::move(found);
        break;
    }
    default: break;
    }
    return active;
}
