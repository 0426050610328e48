/*
 * Reports no control panel for any drive, leaving the masks unwritten.
 */
#include "CDriveServices.h"

bool CDriveServices::GetControlPanelMasks(CTarget*, DWORD*) { return false; }
