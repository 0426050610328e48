/*
 * Passes the language library handle on to CLibraryFrame, storing nothing itself.
 */
#include "CTarget.h"

#include "CLibraryFrame.h"

void CTarget::SetResourceHandle(pvn::ResourceHandle handle) { CLibraryFrame::SetResourceHandle(handle); }
