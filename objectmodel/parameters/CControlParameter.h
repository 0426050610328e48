#pragma once
// One drive value and the way to reach it on the bus: the raw value (32 bits),
// its address (a register number, or a panel-link group and index), the bus node,
// limits, resolution and unit. Limits, resolution and unit may instead name other
// parameters of the same drive ("#p<register>#", or "#cp<register>#" for the
// parameter whose register a pointer parameter holds); every read follows such a
// reference anew. Every parameter owns one; control panels, status, monitors and
// wizards also use it on its own as a plain register value.
#include <optional>

#include "CReferenceTexts.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CParameter;
class CParameterSet;

class PVNBO32_API CControlParameter {
public:
    // This class's own status for a value that does not fit a 16-bit register.
    static constexpr WORD kValueTooLarge = 18;

    CControlParameter() = default;
    // A value of a parameter under construction: no tree holds it yet, so setting
    // its register changes no tree.
    explicit CControlParameter(WORD reg) : m_register(reg) {}
    virtual ~CControlParameter() = default;
    CControlParameter(const CControlParameter&) = delete;
    CControlParameter& operator=(const CControlParameter&) = delete;

    void SetRegister(WORD reg);
    WORD GetRegister() const { return m_register; }
    void SetValue(WORD value) { m_value = value; }
    WORD GetValue() const { return m_value > 0xFFFF ? 0 : static_cast<WORD>(m_value); }
    void SetMinValue(double value) { m_minimum = value; }
    double GetMinValue();
    void SetMaxValue(double value) { m_maximum = value; }
    double GetMaxValue();
    void SetResolution(int resolution) { m_resolution = resolution < 1 ? 1 : resolution; }
    int GetResolution();
    void SetUnit(CString unit) { m_unit = std::move(unit); }
    CString GetUnit();
    void SetSlaveAddress(WORD address) { m_slaveAddress = address; }

    // Bus transfers; each returns the communication library's status (0 = success)
    // and leaves the value unchanged on failure.
    WORD Upload();
    WORD Download();
    WORD Upload(WORD group, WORD index);
    WORD Download(WORD group, WORD index);

    // Copies register, limits, resolution, slave address, unit and value; not the
    // owner, references or panel-link address.
    CControlParameter* operator=(const CControlParameter* other);

    // Inside the library.
    void SetDWValue(DWORD value) { m_value = value; }
    DWORD GetDWValue() const { return m_value; }
    WORD GetSlaveAddress() const { return m_slaveAddress; }
    // Group and index of a panel-link value; the register becomes group x 256 + index
    // when both fit a byte.
    void SetLargeDriveParameter(WORD group, WORD index);
    void GetLargeDriveParameter(WORD& group, WORD& index) const;
    bool IsPanelLinkParameter() const { return m_panelLink; }
    void SetMinReference(CString text) { m_references.Set(kMinReference, std::move(text)); }
    void SetMaxReference(CString text) { m_references.Set(kMaxReference, std::move(text)); }
    void SetResolutionReference(CString text) { m_references.Set(kResolutionReference, std::move(text)); }
    CString GetMinReference() const { return m_references.Get(kMinReference); }
    CString GetMaxReference() const { return m_references.Get(kMaxReference); }
    CString GetResolutionReference() const { return m_references.Get(kResolutionReference); }
    // The group of the parameter that owns this value; references are searched from
    // the owner's parent.
    void SetOwner(CParameterSet* owner) { m_owner = owner; }
    CParameterSet* ResolveReference(const CString& reference);
    // The value's 32 bits as a single-precision float, by the own resolution field.
    CString GetFloatStringValue();
    bool SetFloatValue(CString text);
    // The single-precision bits a float text stands for (read as ReadTypedNumber
    // reads a typed text); none for a text that is no number or beyond a float.
    static std::optional<DWORD> ParseFloatText(const CString& text);
    WORD ReadPanelLinkInfo();
    WORD WriteOperationalValue();

private:
    enum : std::size_t { kMinReference, kMaxReference, kResolutionReference };

    CParameter* ResolveParameter(const CString& reference);
    CParameterSet* FindByRegisterText(const CString& registerText);
    void UploadGroupOnce(CParameterSet* found);
    double ReferencedLimit(const CString& reference, bool minimum);

    CParameterSet* m_owner = nullptr;
    CReferenceTexts m_references;   // minimum, maximum, resolution
    bool m_panelLink = false;
    WORD m_group = 0;
    WORD m_index = 0;
    WORD m_register = 0xFFFF;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    int m_resolution = 1;
    CString m_unit;
    DWORD m_value = 0;
    WORD m_slaveAddress = 0xFFFF;
};
