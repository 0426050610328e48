#include "CMonitorFile.h"

CMonitorFile::CMonitorFile() = default;
CMonitorFile::~CMonitorFile() = default;

void CMonitorFile::SetFileName(const CString& path) { m_fileName = path; }
CString CMonitorFile::GetFileName() const { return m_fileName; }
CString CMonitorFile::GetErrorMessage() const { return m_errorText; }

bool CMonitorFile::Save(const std::vector<CDriveMonitor*>&) { return false; }
bool CMonitorFile::Load(const std::vector<CDriveMonitor*>&) { return false; }
int CMonitorFile::CountMonitors(const CString&) { return -1; }
