/*
 * Decides which page comes next and creates it. The caller alternates between MakePage and
 * PageEnded until the state is kEnded. Two states choose their page from values in the drive's
 * parameter cache at the moment they are entered, so edits on earlier pages count.
 */
#include "CPageSequence.h"

#include "CArmatureCurrentPage.h"
#include "CConstantFieldPage.h"
#include "CDcDrive.h"
#include "CEmfControlPage.h"
#include "CEncoderCheckPage.h"
#include "CFieldCurrentPage.h"
#include "CFieldWeakeningPage.h"
#include "CGeneralDataPage.h"
#include "CMonitoringPage.h"
#include "COutputsPage.h"
#include "CTachoAdjustPage.h"
#include "ParIndices.h"

namespace pvn::kolmar {

CPageSequence::CPageSequence(CDcDrive& drive, const CPageServices& services) : m_drive(drive), m_services(services) {}

// Next on state 3 gives 4, and on the last state kEnded. Back on state 1 gives 0, which is kEnded
// too, so going back from the first page ends the run.
int CPageSequence::NextState(int state, int endCode) {
    if (endCode == kIdOk) return state >= kLastState ? kEnded : state + 1;
    if (endCode == kIdBack) return state - 1;
    return kEnded;
}

std::unique_ptr<CWizDlg> CPageSequence::MakeSpeedMeasurementPage() {
    switch (m_drive.Cache().GetRaw(P502)) {
    case kEmfFeedback: return std::make_unique<CEmfControlPage>(m_services);
    case kTachoFeedback:
        // The tacho is adjusted while the drive measures its speed from the EMF.
        m_drive.Cache().SetRaw(P502, kEmfFeedback);
        m_tachoShown = true;
        return std::make_unique<CTachoAdjustPage>(m_services);
    case kEncoderFeedback: return std::make_unique<CEncoderCheckPage>(m_services);
    default: m_state = kEnded; return nullptr;
    }
}

std::unique_ptr<CWizDlg> CPageSequence::MakeFieldControlPage() {
    CParCache& cache = m_drive.Cache();
    // Speeds of 1500 and 1500 give the constant field page, 1500 and 2000 the field weakening
    // page.
    if (cache.GetValue(P105) == cache.GetValue(P106)) return std::make_unique<CConstantFieldPage>(m_services);
    return std::make_unique<CFieldWeakeningPage>(m_services);
}

std::unique_ptr<CWizDlg> CPageSequence::MakePage(bool& unknownState) {
    unknownState = false;
    std::unique_ptr<CWizDlg> page;
    switch (m_state) {
    case 1: page = std::make_unique<CGeneralDataPage>(m_services); break;
    case 2: page = std::make_unique<CFieldCurrentPage>(m_services); break;
    case 3: page = std::make_unique<CArmatureCurrentPage>(m_services); break;
    case 4: page = MakeSpeedMeasurementPage(); break;
    case 5: page = MakeFieldControlPage(); break;
    case 6: page = std::make_unique<CMonitoringPage>(m_services); break;
    case 7: page = std::make_unique<COutputsPage>(m_services); break;
    default: unknownState = true; return nullptr;
    }
    // The page gets the drive only after its constructor has run, so constructors cannot use it.
    if (page) page->SetDrive(&m_drive);
    return page;
}

void CPageSequence::PageEnded(int endCode) {
    // The feedback is restored before the state moves on, and for any end code, Cancel included.
    if (m_tachoShown) {
        m_drive.Cache().SetRaw(P502, kTachoFeedback);
        m_tachoShown = false;
    }
    m_state = NextState(m_state, endCode);
}

} // namespace pvn::kolmar
