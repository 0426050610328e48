/*
 * Each node gets a fresh builder and director, and a drive joins the list only when its
 * construction succeeded; the list itself does not exist, and its getter returns null, until a
 * first build is attempted.
 */
#include "CDriveArrayBuilder.h"

#include "CDriveBuilder.h"
#include "CTarget.h"
#include "CTargetDirector.h"

CDriveArrayBuilder::CDriveArrayBuilder(CString definitionDirectory)
    : m_definitionDirectory(std::move(definitionDirectory)) {}

CDriveArrayBuilder::~CDriveArrayBuilder() = default;

CDriveArrayBuilder::TargetList* CDriveArrayBuilder::GetTargetArray() { return m_targets ? &*m_targets : nullptr; }

bool CDriveArrayBuilder::BuildTarget(WORD node) {
    if (!m_targets) m_targets.emplace();
    CDriveBuilder builder(m_definitionDirectory);
    CTargetDirector director(&builder);
    const bool result = director.Construct(node);
    if (result)
        if (CTarget* drive = builder.GetTarget()) m_targets->emplace_back(drive);
    return result;
}
