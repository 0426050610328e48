#pragma once
// The abstract drive. For now only its process-wide frame: the language library
// handle that every text by number is looked up in.
#include "LanguageLibrary.h"
#include "PvnExport.h"

class PVNBO32_API CTarget {
public:
    virtual ~CTarget() = default;

    // The program calls this once, after loading its language library and before
    // building any drive.
    static void SetResourceHandle(pvn::ResourceHandle handle);
};
