#include "CMonitorBuild.h"

#include "CDriveBuildContext.h"
#include "CDriveMonitor.h"
#include "CIOMappingTable.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"

bool CMonitorBuild::BuildDriveMonitors(CDriveBuildContext& context, WORD,
                                       std::vector<std::unique_ptr<CDriveMonitor>>& monitors) {
    monitors.clear();
    if (!context.target) return false;
    context.target->RemoveDriveMonitor(-1);
    return true;
}

bool CMonitorBuild::BuildIOMappingTable(CDriveBuildContext&, std::unique_ptr<CIOMappingTable>& table, const CString&) {
    table.reset();
    return false;
}
