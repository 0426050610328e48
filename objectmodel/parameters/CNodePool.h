#pragma once
// Memory for the nodes of parameter trees. A tree read from a file or a drive
// makes thousands of nodes in a row and drops them together; the pool hands them
// out from large chunks in the order they are made, each chunk given back once
// its last node is released. A thread fills a chunk of its own, so making nodes
// takes no lock; a node may be released on any thread.
#include <cstddef>

#include "PvnExport.h"

class PVNBO32_API CNodePool {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* block) noexcept;
};
