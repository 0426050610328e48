#include "CIOMappingTable.h"

#include "CParameterGroup.h"

CIOMappingTable::CIOMappingTable(std::unique_ptr<CParameterGroup> ioRoot, CParameterGroup* parameterRoot)
    : m_parameterRoot(parameterRoot), m_ioRoot(std::move(ioRoot)) {}

CIOMappingTable::~CIOMappingTable() = default;

CParameterGroup* CIOMappingTable::GetIORoot() { return m_ioRoot.get(); }

void CIOMappingTable::SetParameterRoot(CParameterGroup* parameterRoot) { m_parameterRoot = parameterRoot; }

std::vector<CParameterSet*> CIOMappingTable::GetActiveIOParameter(CParameterGroup*) { return {nullptr}; }
