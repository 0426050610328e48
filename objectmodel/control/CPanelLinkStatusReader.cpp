/*
 * Asks the drive for its fault text, giving an empty string when the request fails.
 */
#include "CPanelLinkStatusReader.h"

#include "CCommunicationFacade.h"

CString CPanelLinkStatusReader::FaultText(WORD, bool, bool) {
    CString text;
    WORD code = 0;
    return CCommunicationFacade::PLReadFaultText(0, text, code) == 0 ? text : CString();
}

CString CPanelLinkStatusReader::TickFaultText(bool warning, bool fault) {
    // With both flags clear, no request is sent.
    return warning || fault ? FaultText(0, warning, fault) : CString();
}
