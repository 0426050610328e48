/*
 * Looks up the drive's text for a fault or alarm code; the two methods differ only in the message
 * sent, and response is handed back beside the status.
 */
#include "CDriveTextsObject.h"

#include "SapMessages.h"

WORD CDriveTextsObject::ReadFaultText(WORD node, WORD code, CString& text, WORD& response) {
    return CallText<pvn::sap::ReadFaultText>(node, {code}, text, response);
}

WORD CDriveTextsObject::ReadAlarmText(WORD node, WORD code, CString& text, WORD& response) {
    return CallText<pvn::sap::ReadAlarmText>(node, {code}, text, response);
}
