#pragma once
// The drive builder's steps for the monitors and the I/O mapping table. The
// builder calls them with its build context and gives what they hand back to the
// drive.
#include <memory>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

struct CDriveBuildContext;
class CDriveMonitor;
class CIOMappingTable;
class CParameter;
class CParameterGroup;

class CMonitorBuild {
public:
    // A drive starts (or is rebuilt) without monitors: the step empties the drive's
    // monitor list (CTarget::RemoveDriveMonitor(-1)); a drive that never had
    // monitors keeps having none. `monitors` is handed back empty. false without a
    // drive. The slave address is not used.
    static bool BuildDriveMonitors(CDriveBuildContext& context, WORD slaveAddress,
                                   std::vector<std::unique_ptr<CDriveMonitor>>& monitors);

    // Builds the I/O mapping table from section IOMappingTable of the open
    // definition file over the drive's parameter tree. The caller has selected the
    // definition file and has answered true without calling when the drive's
    // parameter set was made empty (the drive then keeps its table). Parameters not
    // found and entries without codes are appended to the context's error text; a
    // non-empty error text is shown in a message box at the end. false, with no
    // table, without a drive, a definition file or a parameter tree. The kind names
    // are German when the language resource file names the German library
    // (pvn::LanguageLibrary::IsGermanLibraryName).
    static bool BuildIOMappingTable(CDriveBuildContext& context, std::unique_ptr<CIOMappingTable>& table,
                                    const CString& languageResourceFile = CString());

private:
    static std::unique_ptr<CParameterGroup> BuildIOGroup(CDriveBuildContext& context, CParameterGroup* parameterRoot,
                                                         const CString& key, const CString& name, bool large);
    static std::unique_ptr<CParameter> CreateIOParameter(CDriveBuildContext& context, CParameterGroup* parameterRoot,
                                                         const CString& text, WORD type, CParameterGroup* group);
    static std::unique_ptr<CParameterGroup> BuildKindGroup(CDriveBuildContext& context, CParameterGroup* parameterRoot,
                                                           CParameterGroup* ioRoot, const CString& prefix,
                                                           const CString& kindName);
};
