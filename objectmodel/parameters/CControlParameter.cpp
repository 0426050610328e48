/*
 * Moves one parameter value between m_value and the drive, and works out its limits, resolution
 * and unit, which may be references to other parameters. Transfers go by register until the
 * panel-link flag is set, then by group and index. References are looked up from the owner's
 * parent, and while online the target's group may be uploaded first. Since following a reference
 * can lead back here, each kind of lookup holds its own guard and falls back to a fixed result on
 * a cycle.
 */
#include "CControlParameter.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

#include "CCommunicationFacade.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CReferenceGuard.h"
#include "ValueText.h"

void CControlParameter::SetRegister(WORD reg) {
    m_register = reg;
    CParameterGroup::NoteStructureChanged();
}

// Switches Upload and Download to group and index from now on. The register is derived only when
// both parts fit in a byte: group 3, index 17 gives 3 * 256 + 17 = 785. Otherwise the former
// register stays.
void CControlParameter::SetLargeDriveParameter(WORD group, WORD index) {
    m_group = group;
    m_index = index;
    m_panelLink = true;
    if (group <= 255 && index <= 255) SetRegister(static_cast<WORD>(group * 256 + index));
}

void CControlParameter::GetLargeDriveParameter(WORD& group, WORD& index) const {
    group = m_group;
    index = m_index;
}

// Takes a pointer and returns this; null and self change nothing. Group, index, the panel-link
// flag and the references are not copied, so the target keeps its own addressing mode.
CControlParameter* CControlParameter::operator=(const CControlParameter* other) {
    if (!other || other == this) return this;
    SetRegister(other->m_register);
    m_minimum = other->m_minimum;
    m_maximum = other->m_maximum;
    m_resolution = other->m_resolution;
    m_slaveAddress = other->m_slaveAddress;
    m_unit = other->m_unit;
    m_value = other->m_value;
    return this;
}

// --- transfers ---

WORD CControlParameter::Upload() {
    if (m_panelLink) return Upload(m_group, m_index);
    WORD value = 0;
    // A slave address of 0xFFFF means none is set and selects the call without an address. A
    // failed read leaves m_value as it was.
    const WORD status = m_slaveAddress == 0xFFFF ? CCommunicationFacade::ReadRegister(m_register, &value)
                                                 : CCommunicationFacade::ReadRegister(m_slaveAddress, m_register, &value);
    if (status == 0) m_value = value;
    return status;
}

WORD CControlParameter::Download() {
    if (m_panelLink) return Download(m_group, m_index);
    // Refused before anything is sent, because the cast below would cut 65536 down to 0.
    if (m_value > 0xFFFF) return kValueTooLarge;
    const WORD value = static_cast<WORD>(m_value);
    return m_slaveAddress == 0xFFFF ? CCommunicationFacade::WriteRegister(m_register, value)
                                    : CCommunicationFacade::WriteRegister(m_slaveAddress, m_register, value);
}

WORD CControlParameter::Upload(WORD group, WORD index) {
    DWORD value = 0;
    const WORD status = CCommunicationFacade::PLReadParameterValue(group, index, value);
    if (status == 0) m_value = value;
    return status;
}

WORD CControlParameter::Download(WORD group, WORD index) {
    DWORD stored = 0;
    const WORD status = CCommunicationFacade::PLStoreParameterValue(group, index, m_value, stored);
    // Keeps the value the call reports as stored, which may differ from the one sent.
    if (status == 0) m_value = stored;
    return status;
}

WORD CControlParameter::ReadPanelLinkInfo() {
    DWORD minimum = 0, maximum = 0;
    CString unit;
    const WORD status = CCommunicationFacade::PLReadParameterInfo2(m_group, m_index, minimum, maximum, unit);
    // Only the unit is taken over; m_minimum and m_maximum stay unchanged.
    if (status == 0) m_unit = unit;
    return status;
}

WORD CControlParameter::WriteOperationalValue() {
    return CCommunicationFacade::PLWriteOperationalParameterValue(m_group, m_index, m_value);
}

// --- references ---

CParameterSet* CControlParameter::FindByRegisterText(const CString& registerText) {
    // Relies on ResolveReference having ruled out a null owner.
    auto* root = dynamic_cast<CParameterGroup*>(m_owner->GetParent());
    return CParameterGroup::FindChildByRegister(root, registerText);
}

// "#p12#" names the parameter at register 12 directly. "#cp12#" goes one step further: if the
// parameter at register 12 holds 345, the result is the one at register 345. Any other prefix, or
// a missing owner, gives null.
CParameterSet* CControlParameter::ResolveReference(const CString& reference) {
    if (!m_owner) return nullptr;
    CParameterSet* found = nullptr;
    if (reference.Left(2) == L"#p") {
        CString text = reference;
        text.Replace(L"#p", L"");
        text.Replace(L"#", L"");
        found = FindByRegisterText(text);
    } else if (reference.Left(3) == L"#cp") {
        CString text = reference;
        text.Replace(L"#cp", L"");
        text.Replace(L"#", L"");
        auto* pointer = dynamic_cast<CParameter*>(FindByRegisterText(text));
        if (pointer) {
            const DWORD target = pointer->GetDWValue();
            // A pointer to this value itself resolves to nothing.
            if (target != m_register) found = FindByRegisterText(CString::FormatC(L"%d", static_cast<int>(target)));
        }
    }
    // Done before returning, so that the caller reads the target after its group was uploaded.
    if (found) UploadGroupOnce(found);
    return found;
}

// Online, a reference into a group that was not read yet reads that group once.
void CControlParameter::UploadGroupOnce(CParameterSet* found) {
    CParameterSet* group = found->GetParent();
    if (!CParameterSet::IsOnline() || !group || group->IsUpdated()) return;
    // A group upload can follow references back into this group: never start it twice.
    CReferenceGuard guard(group, CReferenceGuard::GroupUpload);
    if (guard.IsCycle()) return;
    // Marked only on success, so a failed upload is tried again at the next reference into the
    // group.
    if (group->DoUpload()) group->SetUpdated(true);
}

// Null also when the reference leads to something other than a CParameter; callers treat that like
// an unresolved reference.
CParameter* CControlParameter::ResolveParameter(const CString& reference) {
    return dynamic_cast<CParameter*>(ResolveReference(reference));
}

double CControlParameter::ReferencedLimit(const CString& reference, bool minimum) {
    // Minimum and maximum are guarded separately, so resolving one does not count as a cycle for
    // the other. A cycle or an unresolved reference yields 0.0.
    CReferenceGuard guard(this, minimum ? CReferenceGuard::MinValue : CReferenceGuard::MaxValue);
    if (guard.IsCycle()) {
        CReferenceGuard::ReportCycle(reference, m_register);
        return 0.0;
    }
    CParameter* parameter = ResolveParameter(reference);
    if (!parameter) return 0.0;
    return minimum ? parameter->GetMinValue() : parameter->GetMaxValue();
}

double CControlParameter::GetMinValue() {
    const CString& reference = m_references.Get(kMinReference);
    return reference.IsEmpty() ? m_minimum : ReferencedLimit(reference, true);
}

double CControlParameter::GetMaxValue() {
    const CString& reference = m_references.Get(kMaxReference);
    return reference.IsEmpty() ? m_maximum : ReferencedLimit(reference, false);
}

// Without a reference the own resolution counts; a cycle or an unresolved reference gives 1.
int CControlParameter::GetResolution() {
    const CString& reference = m_references.Get(kResolutionReference);
    if (reference.IsEmpty()) return m_resolution;
    CReferenceGuard guard(this, CReferenceGuard::Resolution);
    if (guard.IsCycle()) {
        CReferenceGuard::ReportCycle(reference, m_register);
        return 1;
    }
    CParameter* parameter = ResolveParameter(reference);
    if (!parameter) return 1;
    // With a "#p" unit the referenced value is a power of ten; otherwise the
    // referenced parameter's own resolution is taken.
    if (m_unit.Left(2) != L"#p") return parameter->GetResolution();
    static constexpr int kPowers[] = {1, 10, 100, 1000, 10000, 100000};
    const DWORD exponent = parameter->GetDWValue();
    // A referenced value of 2 gives 100. Values from 6 up lie outside the table and fall back to
    // the own resolution.
    return exponent < std::size(kPowers) ? kPowers[exponent] : m_resolution;
}

CString CControlParameter::GetUnit() {
    if (!valuetext::IsParameterReference(m_unit)) return m_unit;
    CReferenceGuard guard(this, CReferenceGuard::Unit);
    if (guard.IsCycle()) {
        CReferenceGuard::ReportCycle(m_unit, m_register);
        return CString();
    }
    CParameter* parameter = ResolveParameter(m_unit);
    if (!parameter) return CString();
    // With "#p" the referenced parameter's value text is itself the unit; other references borrow
    // that parameter's unit.
    return m_unit.Left(2) == L"#p" ? parameter->GetStringValue() : parameter->GetUnit();
}

// --- panel-link floats ---

CString CControlParameter::GetFloatStringValue() {
    // Asking for the text also changes state: later Upload and Download calls use group and index.
    m_panelLink = true;
    // m_value holds the bit pattern of a float, not a whole number: 0x3FC00000 is 1.5, shown as
    // "1.5" at resolution 10 and "1.50" at 100.
    const double value = std::bit_cast<float>(m_value);
    switch (m_resolution) {
    case 1: return CString::FormatC(L"%.0f", value);
    case 10: return CString::FormatC(L"%.1f", value);
    case 100: return CString::FormatC(L"%.2f", value);
    case 1000: return CString::FormatC(L"%.3f", value);
    default: return L"Unsupported format";
    }
}

std::optional<DWORD> CControlParameter::ParseFloatText(const CString& text) {
    // A text that is no number, or a number no float holds, stands for no value.
    const std::optional<double> value = valuetext::ReadTypedNumber(text);
    // The range is checked before the cast, since converting a double beyond the float range is
    // undefined; 1e39 is refused here.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return std::bit_cast<DWORD>(static_cast<float>(*value));
}

// Changes only m_value, and leaves it alone when the text is refused; sending it to the drive
// takes a separate Download.
bool CControlParameter::SetFloatValue(CString text) {
    const std::optional<DWORD> bits = ParseFloatText(text);
    if (!bits) return false;
    m_value = *bits;
    return true;
}
