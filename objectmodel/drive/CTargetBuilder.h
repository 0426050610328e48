#pragma once
// The building steps of a drive object. A director (CTargetDirector) decides when
// and in which order they run; a concrete builder (CDriveBuilder) carries them out.
// The order of the virtual operations is a contract with callers built against it.
// The base bodies report the missing implementation and fail.
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CTarget;

class PVNBO32_API CTargetBuilder {
public:
    CTargetBuilder() = default;
    CTargetBuilder(const CTargetBuilder&) = delete;
    CTargetBuilder& operator=(const CTargetBuilder&) = delete;

    // Picks and reads the definition file of the identified drive.
    virtual bool SelectDefinitionFile();
    // The drive that later steps fill (not owned).
    virtual void SetTarget(CTarget* target);
    virtual bool BuildIDRunParameters(WORD node);
    virtual bool BuildIOMappingTable(WORD node);
    // The accumulated error text; reading it empties it.
    virtual CString GetErrorMessage();
    // mode 1: a panel-link drive given by its name and version texts.
    virtual bool BuildDriveInfo(int mode, CString nameText, CString versionText, bool& unsupported, WORD node);
    virtual ~CTargetBuilder() = default;
    virtual bool BuildControlPanel(WORD node);
    virtual bool BuildDriveMonitor(WORD node);
    virtual bool BuildDriveStatus(WORD node);
    virtual bool BuildDriveParameters(CString versionText, WORD node);
    virtual CTarget* GetTarget();

protected:
    // Shows "Missing virtual method implementation CTargetBuilder::" and the signature.
    static void ReportMissing(const wchar_t* signature);
};
