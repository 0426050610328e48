#pragma once
// Parameter trees a living drive let go of: the tree a parameter file or a
// restored set replaced, the tree a re-identification rebuilt, an I/O table
// built again. A window, a posted call or a worker may still hold a pointer
// into them, so the drive keeps them whole instead of freeing them, and hands
// them out (CDrive::TakeReplacedTrees) to the program, which frees them once
// nothing can reach them any more: from its outermost event loop, with no
// command running. What the program never takes goes with the drive.
//
// Freeing them touches nothing outside them, not even the drive they belonged to.
#include <cstddef>
#include <memory>
#include <vector>

#include "PvnExport.h"

class CDriveParameter;
class CIOMappingTable;

class PVNBO32_API CRetiredTrees {
public:
    CRetiredTrees();
    ~CRetiredTrees();
    CRetiredTrees(const CRetiredTrees&) = delete;
    CRetiredTrees& operator=(const CRetiredTrees&) = delete;

    // A parameter holder with the tree it held.
    void Keep(std::unique_ptr<CDriveParameter> holder);
    // An I/O table with its tree of groups and parameter copies.
    void Keep(std::unique_ptr<CIOMappingTable> table);
    std::size_t Count() const { return m_holders.size() + m_tables.size(); }
    bool IsEmpty() const { return Count() == 0; }

private:
    std::vector<std::unique_ptr<CDriveParameter>> m_holders;
    std::vector<std::unique_ptr<CIOMappingTable>> m_tables;
};
