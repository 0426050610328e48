#include "PrintTexts.h"

#include "CLibraryFrame.h"

// The program hands its language library to the object model at start-up; the
// printed texts come from the same library.
CString PrintText(UINT id) { return CLibraryFrame::LoadText(id); }
