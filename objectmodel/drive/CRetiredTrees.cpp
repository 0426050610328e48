/*
 * Stores handed-over trees until destruction, ignoring null ones so that Count stays true.
 */
#include "CRetiredTrees.h"

#include "CDriveParameter.h"
#include "CIOMappingTable.h"

CRetiredTrees::CRetiredTrees() = default;

// Defined here because unique_ptr needs complete types to delete.
CRetiredTrees::~CRetiredTrees() = default;

void CRetiredTrees::Keep(std::unique_ptr<CDriveParameter> holder) {
    if (holder) m_holders.push_back(std::move(holder));
}

void CRetiredTrees::Keep(std::unique_ptr<CIOMappingTable> table) {
    if (table) m_tables.push_back(std::move(table));
}
