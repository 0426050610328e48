#include "CDriveServices.h"

bool CDriveServices::GetControlPanelMasks(CTarget*, DWORD*) { return false; }

int CDriveServices::IsChangingAffectsToOther(CTarget*, const CString&) { return 0; }
