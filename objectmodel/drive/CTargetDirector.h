#pragma once
// Finds a drive on the bus and has a builder construct it, running the builder's
// steps in their fixed order. The director keeps its own copy of the bus settings
// for the scan and collects the error text that the program shows.
//
// A speed forced on SAP drives (after an external application used the bus) holds
// for one scan and construction: the director's scan uses it, and once a drive
// was constructed the library forces nothing any more.
#include <memory>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CBusSettings;
class CTarget;
class CTargetBuilder;

class PVNBO32_API CTargetDirector {
public:
    // The builder stays its owner's.
    explicit CTargetDirector(CTargetBuilder* builder);
    CTargetDirector(const CTargetDirector&) = delete;
    CTargetDirector& operator=(const CTargetDirector&) = delete;

    // Identifies the drive again with its record, selects its definition file
    // again and rebuilds its parameter set. false when a part is missing.
    virtual bool Reconstruct(CTarget* drive);
    virtual bool Construct();
    virtual bool ScanBus(CBusSettings* settings);
    virtual ~CTargetDirector();

    // The construction for a given node (used by the array builder): no
    // identification-run data.
    bool Construct(WORD node);
    bool ScanBus();
    void SetSettings(const CBusSettings* settings);
    // A panel-link drive built from a file instead of a scan.
    void SetLargeDrive(CString name, CString version);
    int IsLargeDrive() const { return m_large; }
    bool IsUnsupportedLargeDriveApplication();
    // The accumulated error text; reading it empties it.
    CString GetErrorMessage();

private:
    bool ReportScanError(UINT textId, bool closeBus);
    void AddErrorOnce(const CString& text);
    void EndForcedSAPSpeed();

    bool m_unsupported = false;
    CString m_errorText;
    std::unique_ptr<CBusSettings> m_settings;
    CTargetBuilder* m_builder;   // not owned
    int m_large = 0;
    CString m_name;
    CString m_version;
    CString m_text3;
    CString m_text4;
};
