#pragma once
// Turns a panel-link drive's parameter table and definition file into a simulated
// panel-link drive (drives/README.md, "Panel-link drives"): the name and version
// texts of its scan answer, the groups in their group lists (signal groups in list
// 2, parameter groups in list 1), and each parameter's description by data type.
#include <memory>

#include "CPanelLinkDriveModel.h"

class CIniFile;
class CParameter;
class CParameterGroup;

class CPanelLinkDriveBuilder {
public:
    static constexpr WORD kParameterGroups = 1;
    static constexpr WORD kSignalGroups = 2;

    static std::unique_ptr<CPanelLinkDriveModel> Build(const CParameterGroup& root, CIniFile& definition);
    static bool IsSignalGroup(WORD group);
    // The type and format codes of the description, by the file's data type.
    static std::pair<WORD, WORD> Codes(CParameter& parameter);
};
