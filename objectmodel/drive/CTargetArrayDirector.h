#pragma once
// Scans the whole node range of the bus and has an array builder build a drive
// for every node found.
#include <memory>
#include <vector>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CBusSettings;
class CTargetArrayBuilder;

class PVNBO32_API CTargetArrayDirector {
public:
    // The builder stays its owner's.
    explicit CTargetArrayDirector(CTargetArrayBuilder* builder);
    CTargetArrayDirector(const CTargetArrayDirector&) = delete;
    CTargetArrayDirector& operator=(const CTargetArrayDirector&) = delete;

    virtual ~CTargetArrayDirector();
    virtual bool ScanBus(CBusSettings* settings);
    virtual bool Construct();

    bool ScanBus();
    void SetSettings(const CBusSettings* settings);
    // The accumulated error text (not emptied).
    CString GetErrorMessage() const { return m_errorText; }
    const std::vector<WORD>& GetNodes() const { return m_nodes; }

private:
    bool ReportScanError(UINT textId, bool closeBus);

    std::vector<WORD> m_nodes;
    CString m_errorText;
    std::unique_ptr<CBusSettings> m_settings;
    CTargetArrayBuilder* m_builder;   // not owned
};
