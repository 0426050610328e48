#include "CLibraryDriveTable.h"

#include <algorithm>

namespace {
using Kind = CLibraryDriveTable::Kind;
constexpr std::uint16_t kAc = 1;
constexpr std::uint16_t kDc = 2;
} // namespace

const std::vector<CLibraryDriveTable::Entry>& CLibraryDriveTable::Entries() {
    static const std::vector<Entry> entries = {
        {1, Kind::Register, kAc, L"MVR612", L"MVR612.ini", L"MVR612-231_EUR_400V_Scalar_Industrial_En.par", L""},
        {2, Kind::Register, kDc, L"GVR612", L"GVR612.ini", L"GVR612-120_EUR_400V_Speed_Industrial_En.par", L""},
        {3, Kind::Sap, kAc, L"MVR876", L"MVR876.ini", L"MVR876/2410_EUR_400V_Vector_Industrial_En.par", L"01-4I-07A2-4"},
        {4, Kind::Sap, kAc, L"MVK876", L"MVK876.ini", L"MVR876/2720_EUR_400V_Vector_HVAC_En.par", L"01-4H-07A2-4"},
        {5, Kind::Sap, kAc, L"MVR296", L"MVR296.ini", L"MVR296/3a20_EUR_400V_Vector_Industrial_En.par", L"01-4I-04A1-4"},
        {6, Kind::Sap, kAc, L"MVR297", L"MVR297.ini", L"MVR297/3b10_US_400V_Vector_Industrial_En.par", L"01-4N-04A1-4"},
        {7, Kind::Sap, kAc, L"MVR265", L"MVR265.ini", L"MVR265/2650_EUR_200V_Vector_Industrial_En.par", L"01-2I-02A4-2"},
        {8, Kind::Sap, kAc, L"MVR275", L"MVR275.ini", L"MVR275/2750_US_500V_Vector_Industrial_En.par", L"01-5V-03A9-4"},
        {9, Kind::Sap, kDc, L"GVR936", L"GVR936.ini", L"GVR936/1190_EUR_400V_Speed_Industrial_En.par", L"DC-936"},
        {10, Kind::Sap, kDc, L"GVR876", L"GVR876.ini", L"GVR876/1180_EUR_400V_Speed_Industrial_En.par", L"DC-876"},
        {11, Kind::PanelLink, kAc, L"MVR936", L"MvrLStd.ini", L"MVR936-ASLD7110_EUR_690V_Vector_Standard_En.par", L""},
        {12, Kind::PanelLink, kAc, L"MVR936", L"MvrLSpin.ini", L"MVR936-AVLD7110_EUR_690V_Vector_Spinning_En.par", L""},
        {13, Kind::PanelLink, kAc, L"MVR936", L"MvrLStd.ini", L"MVR936-AHLD7110_EUR_690V_Vector_PFC_En.par", L""},
        {14, Kind::PanelLink, kAc, L"MVR918", L"TovR918.ini", L"MVR918-AHLD7240_EUR_690V_Vector_PFC_En.par", L""},
        {15, Kind::Register, kAc, L"MVR720", L"MVR720.ini", L"MVR720-150_EUR_400V_Scalar_Industrial_En.par", L""},
        {16, Kind::Register, kAc, L"MVR740", L"MVR740.ini", L"MVR740-160_EUR_400V_Vector_Industrial_En.par", L""},
        {17, Kind::Sap, kAc, L"MVT874", L"MVT874.ini", L"MVT874/1874_EUR_400V_Vector_Industrial_En.par", L"01-4I-12A0-4"},
        {18, Kind::Sap, kAc, L"MVT285", L"MVT285.ini", L"MVT285/1285_A_200V_Vector_Industrial_En.par", L"01-2A-01A8-2"},
        {19, Kind::Sap, kAc, L"MVR873", L"MVR873.ini", L"MVR873/1873_EUR_600V_Vector_Industrial_En.par", L"01-6I-15A0-4"},
        {20, Kind::Sap, kAc, L"MVP876", L"MVP876.ini", L"MVP876/1876_EUR_400V_Vector_Industrial_En.par", L"01-4I-09A4-4"},
    };
    return entries;
}

const CLibraryDriveTable::Entry* CLibraryDriveTable::Find(std::uint16_t node) {
    const auto& entries = Entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [node](const Entry& e) { return e.node == node; });
    return found == entries.end() ? nullptr : &*found;
}
