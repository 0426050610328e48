// A first-generation wizard made of the kernel alone, for the host's tests: the
// real sheet and start page, and on every other page a few parameters of the
// HVAC drive from a table (some the drive lacks), so the kernel's paths run
// against a real drive. The Panel Display page also re-identifies the drive.
#include <map>
#include <vector>

#include <QGridLayout>
#include <QPushButton>

#include "CPageWizard.h"
#include "CParameterPage.h"
#include "CSheetWizard.h"
#include "CWizardApp.h"
#include "CWizardPlugin.h"
#include "WizardQt.h"

namespace {
using namespace firstgen;

struct Row {
    const wchar_t* number;
    bool list;
};

// Parameters 99.50 and 99.51 are missing from every drive.
const std::vector<Row>& RowsOf(int index) {
    static const std::vector<Row> kNone;
    static const std::map<int, std::vector<Row>> kRows = {
        {kLanguagePage, {{L"9901", true}}},
        {kMotorPage, {{L"9905", false}, {L"9906", false}, {L"9907", false}, {L"9908", false}}},
        {kApplicationPage, {{L"9902", true}, {L"9904", true}}},
        {kReference1Page, {{L"1104", false}, {L"1105", false}}},
        {kReference2Page, {{L"1107", false}, {L"1108", false}}},
        {kStartStopPage, {{L"2101", true}}},
        {kConstantSpeedsPage, {{L"1202", false}, {L"1203", false}}},
        {kProtectionsPage, {{L"9905", false}, {L"9950", false}, {L"9951", true}}},
        {kRelayOutputsPage, {{L"1405", false}}},
        {kAnalogOutputsPage, {{L"1501", true}}},
        {kPanelDisplayPage, {{L"3415", true}}},
    };
    const auto found = kRows.find(index);
    return found == kRows.end() ? kNone : found->second;
}

class CTablePage : public CParameterPage {
public:
    CTablePage(int index, UINT templateId) : CParameterPage(templateId), m_index(index) {}

protected:
    void CreateControls(QWidget* area) override {
        auto* grid = new QGridLayout(area);
        for (const Row& row : RowsOf(m_index)) {
            if (row.list)
                AddComboRow(grid, row.number);
            else
                AddEditRow(grid, row.number);
        }
        if (m_index == kPanelDisplayPage) {
            auto* reidentify = new QPushButton(ToQString(TemplateText("reidentify")), area);
            reidentify->setObjectName("reidentifyButton");
            QObject::connect(reidentify, &QPushButton::clicked, reidentify, [this] { OnReidentify(); });
            grid->addWidget(reidentify, grid->rowCount(), 0);
        }
        grid->setRowStretch(grid->rowCount(), 1);
    }

private:
    // After a failure the run cannot go on with the drive.
    void OnReidentify() {
        CWizardSheet* sheet = GetSheet();
        if (!sheet) return;
        if (sheet->App().ReidentifyDrive(sheet->GetTarget()))
            OnSetActive();
        else
            sheet->EndWizard(WIZ_END_CANCEL);
    }

    int m_index;
};

template <int Index>
std::unique_ptr<CWizardPropertyPage> MakePage() {
    return std::make_unique<CTablePage>(Index, kPages[Index].templateId);
}

const CSheetWizard::PageFactories kFactories = {
    &CPageWizard::Create, &MakePage<1>,  &MakePage<2>,  &MakePage<3>,  &MakePage<4>,  &MakePage<5>,
    &MakePage<6>,         &MakePage<7>,  &MakePage<8>,  &MakePage<9>,  &MakePage<10>, &MakePage<11>,
    &MakePage<12>,        &MakePage<13>, &MakePage<14>, &MakePage<15>, &MakePage<16>, &MakePage<17>,
};

std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    return CSheetWizard::Create(app, drive, kFactories);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{"KernelTestWizard", {}, &CreateSheet};
    return plugin;
}
