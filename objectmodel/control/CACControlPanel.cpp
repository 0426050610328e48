#include "CACControlPanel.h"

CACControlPanel::~CACControlPanel() { StopTimers(); }

bool CACControlPanel::OpenContactor() {
    ReportNotForThisDrive(L"CACControlPanel::OpenContactor() ");
    return false;
}

bool CACControlPanel::CloseContactor() {
    ReportNotForThisDrive(L"CACControlPanel::CloseContactor() ");
    return false;
}
