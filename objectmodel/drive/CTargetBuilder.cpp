/*
 * Gives the build steps default bodies: most show a message naming the operation and return false,
 * an empty text or null, so a builder that lacks an override fails visibly when the step runs, not
 * when it is compiled. SelectDefinitionFile and SetTarget do nothing and show no message.
 */
#include "CTargetBuilder.h"

#include "CLibraryFrame.h"

void CTargetBuilder::ReportMissing(const wchar_t* signature) {
    CLibraryFrame::ShowMessage(CString(L"Missing virtual method implementation CTargetBuilder::") + signature);
}

// Fails without a message; CTargetDirector::Reconstruct then stops before it rebuilds any
// parameters.
bool CTargetBuilder::SelectDefinitionFile() { return false; }
void CTargetBuilder::SetTarget(CTarget*) {}
bool CTargetBuilder::BuildIDRunParameters(WORD) { ReportMissing(L"BuildIDRunParameters()"); return false; }
bool CTargetBuilder::BuildIOMappingTable(WORD) { ReportMissing(L"BuildIOMappingTable(WORD)"); return false; }
CString CTargetBuilder::GetErrorMessage() { ReportMissing(L"GetErrorMessage()"); return CString(); }
bool CTargetBuilder::BuildDriveInfo(int, CString, CString, bool&, WORD) {
    ReportMissing(L"BuildDriveInfo()");
    return false;
}
bool CTargetBuilder::BuildControlPanel(WORD) { ReportMissing(L"BuildControlPanel()"); return false; }
bool CTargetBuilder::BuildDriveMonitor(WORD) { ReportMissing(L"BuildDriveMonitor()"); return false; }
bool CTargetBuilder::BuildDriveStatus(WORD) { ReportMissing(L"BuildDriveStatus()"); return false; }
bool CTargetBuilder::BuildDriveParameters(CString, WORD) { ReportMissing(L"BuildDriveParameters()"); return false; }
CTarget* CTargetBuilder::GetTarget() { ReportMissing(L"GetTarget()"); return nullptr; }
