#include "CDriveServices.h"

WORD CDriveServices::PLReadParameterValue(WORD, WORD, DWORD&) { return kNotSupported; }
WORD CDriveServices::PLStoreParameterValue(WORD, WORD, DWORD, DWORD&) { return kNotSupported; }
WORD CDriveServices::PLWriteOperationalParameterValue(WORD, WORD, DWORD) { return kNotSupported; }
WORD CDriveServices::PLReadParameterInfo2(WORD, WORD, DWORD&, DWORD&, CString&) { return kNotSupported; }

WORD CDriveServices::SAPReadStatusWord(DWORD&) { return kNotSupported; }
WORD CDriveServices::SAPWriteControlWord(DWORD) { return kNotSupported; }
WORD CDriveServices::SAPWriteParameterSystemCommand(WORD) { return kNotSupported; }
WORD CDriveServices::SAPGetInternalParameterSystemCommand() { return 0; }

bool CDriveServices::GetControlPanelMasks(CTarget*, DWORD*) { return false; }

int CDriveServices::IsChangingAffectsToOther(CTarget*, const CString&) { return 0; }
