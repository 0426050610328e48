/*
 * Builds the target from one drive and line, and passes references a user gives to the panel.
 */
#include "CModelTarget.h"

namespace drivesim {

namespace {
// Class 2 stands for the register DC drive, 1 for every other kind.
int TypeOf(DriveKind kind) { return kind == DriveKind::kRegisterDC ? 2 : 1; }
}   // namespace

CModelTarget::CModelTarget(CFieldDrive& drive, LineState& line)
    : m_kind(drive.Kind()),
      m_panel(drive, line),
      m_info(std::make_unique<CDriveInfo>(CString(), TypeOf(drive.Kind()), 612, CString(L"MVR612"))) {}

void CModelTarget::SetReference(WORD raw) { m_panel.GiveReference(raw); }

void CModelTarget::SetReferenceStringValue(CString text) { m_panel.GiveReferenceText(std::move(text)); }

}   // namespace drivesim
