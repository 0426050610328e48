#pragma once
// The leaf of the parameter tree: one drive parameter or signal with its index
// text, name, register, limits, scaling, unit, kind, data type, optional value
// list and state flags. The raw value and its transfer live in the value object
// the parameter owns. The parameter turns its raw value into display text and
// parses text back, and uploads and downloads itself on its own.
//
// Two marks tell whose a value is. Modified: the user's, still to be written.
// Drive dependent ("DD" in a parameter file; online "Not read"): nobody's, the
// drive's value is not known; a read that fails sets it on a value the user did
// not change, a read that works clears it, and no download writes such a value.
#include <memory>

#include "CControlParameter.h"
#include "CNodePool.h"
#include "CParameterSet.h"
#include "CValueList.h"
#include "ValueText.h"

using CWordArray = std::vector<WORD>;

class PVNBO32_API CParameter : public CParameterSet {
public:
    // Parameter kinds (type codes).
    enum : int {
        kSignal = 2,
        kZeroOnly = 3,
        kHexadecimal = 4,
        kHexadecimalInput = 6,
        kTime = 7,
        kTimeSignal = 8,
        kZeroOnlyAlso = 10,
    };
    // Data-type codes of register and SAP drives, and of panel-link drives.
    enum : int {
        kSigned16 = 2,
        kVString = 4,
        kUnsigned16 = 8,
        kFloat = 108,
        kValueListType = 109,
        kPointer = 120,
        kPanelSigned16 = 121,
        kBinary = 122,
        kHexadecimal32 = 123,
        kSigned24 = 124,
        kBinaryToo = 125,
        kUnsigned32 = 126,
    };
    // The bit of a SAP drive's display format that says the value has a list.
    static constexpr BYTE kValueListBit = 0x80;
    // The value-list entry of a value that has no entry of its own.
    static constexpr const wchar_t* kExcludedEntry = L"#excl#";
    // The texts of a write's and a read's error: the bus's reason (REPLACE1),
    // then which register (REPLACE2) was not written or read.
    static constexpr UINT kWhileWriting = 57;
    static constexpr UINT kWhileReading = 58;
    // The line of a transfer's error, kWhileWriting or kWhileReading (without
    // its line end): the reason the bus gives for the status and the address,
    // each a sentence of its own.
    static CString TransferErrorLine(WORD status, UINT direction, const CString& address);

    // Note the order: the index text comes before the name.
    CParameter(CParameterSet* parent, CString index, CString name, WORD reg, int type, double minimum, double maximum,
               int resolution, CString unit, int dataType, const CStringArray* valueList, int valueListType);
    // The same with the list's entries given as they are to be kept.
    CParameter(CParameterSet* parent, CString index, CString name, WORD reg, int type, double minimum, double maximum,
               int resolution, CString unit, int dataType, CStringArray&& valueList, int valueListType);
    // The same from texts to copy, as a file's reader has them.
    CParameter(CParameterSet* parent, NodeTexts texts, WORD reg, int type, double minimum, double maximum,
               int resolution, std::wstring_view unit, int dataType, CValueList&& valueList, int valueListType);
    ~CParameter() override;

    // Parameters come from the node pool: a tree makes and drops thousands together.
    static void* operator new(std::size_t size) { return CNodePool::Allocate(size); }
    static void operator delete(void* block) noexcept { CNodePool::Release(block); }

    bool IsSAPDrive() override;
    bool IsValueListInitialized() override;
    int IsAllInitialized() override { return m_valueListInitialized; }
    bool IsLargeDrive() override;
    bool UpdateSlaveAddress(WORD address) override;
    int IsModified() override { return m_modified; }
    void SetModified(int modified) override { m_modified = modified; }
    int DoUpload() override;
    int DoDownload(bool onlyModified) override;

    // The same with the panel-link address given instead of the one the index texts
    // make: the value's address on a large drive, and where a value list the drive
    // holds is read from when the value read is one of its entries not read yet.
    int DoUpload(const WORD& group, WORD index);

    // The kinds whose values the drive computes (signals, zero-only, hexadecimal
    // display and time signals): no download of a group writes them.
    bool IsComputedByDrive() const;
    // The address the transfer texts name: the register, on a large drive group.index.
    CString GetTransferAddress() const;
    // Whether the parameter's register is its drive's command word
    // (CDriveInfo::IsCommandRegister): a write to it acts in the drive.
    bool IsCommandWordOfItsDrive() const;

    WORD GetRegister() const { return m_value.GetRegister(); }
    WORD GetValue() const { return m_value.GetValue(); }
    WORD GetActualValue() const { return m_value.GetValue(); }
    DWORD GetDWValue() const { return m_value.GetDWValue(); }
    // The limits of a list whose permitted values are still to be read are read first.
    double GetMinValue() {
        ReadPermittedLimitsIfPending();
        return m_value.GetMinValue();
    }
    double GetMaxValue() {
        ReadPermittedLimitsIfPending();
        return m_value.GetMaxValue();
    }
    int GetResolution() { return m_value.GetResolution(); }
    CString GetUnit() { return m_value.GetUnit(); }
    void SetMinValue(double value) { m_value.SetMinValue(value); }
    void SetMaxValue(double value) { m_value.SetMaxValue(value); }
    void SetResolution(int resolution) { m_value.SetResolution(resolution); }
    void SetUnit(CString unit) { m_value.SetUnit(std::move(unit)); }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // Follows a data-type reference when one is set and resolves.
    int GetDataType();
    void SetDataType(int dataType) { m_dataType = dataType; }
    int GetValueListType() const { return m_valueListType; }
    void SetValueListType(int type) { m_valueListType = type; }
    bool IsValueList() const { return m_valueListType != 0; }
    void SetValueList(const CStringArray* list);
    void SetValueListInitializeState(bool initialized) { m_valueListInitialized = initialized; }
    bool IsDriveDependent() const { return m_driveDependent; }
    void SetDriveDependent(bool driveDependent) { m_driveDependent = driveDependent; }
    bool GetAllowEdit() const { return m_allowEdit; }
    void SetAllowEdit(bool allowEdit) { m_allowEdit = allowEdit; }
    bool GetIsSubsetSelectionPar() const { return m_subsetSelection; }
    void SetIsSubsetSelectionPar(const bool& subsetSelection) { m_subsetSelection = subsetSelection; }
    bool IsDynamicParameter() const { return m_dynamic; }
    bool IsValueListAndValueParameter() const { return m_valueListAndValue; }
    void SetValueListAndValueParameter(bool both) { m_valueListAndValue = both; }
    BYTE GetSAPDisplayFormat() const { return m_sapDisplayFormat; }
    void SetSAPDisplayFormat(BYTE format) { m_sapDisplayFormat = format; }
    // A new copy of the I/O words, or null when there are none.
    std::unique_ptr<CWordArray> GetIOList() const;
    void SetIOList(const CWordArray* list);
    void GetLargeDriveParameter(WORD& group, WORD& index) const { m_value.GetLargeDriveParameter(group, index); }
    bool SetLargeDriveParameter(WORD& group, WORD& index);
    bool SetLargeDriveParameterFromIndex();
    void SetChangingAffectsToOtherParameters(int affects) { m_changingAffectsOthers = affects; }
    int IsChangingAffectsToOtherParameters();

    // Raw values; with check, a zero-only parameter refuses anything but 0.
    bool SetValue(WORD value, bool check);
    bool SetDWValue(DWORD value, bool check);

    // The value list, read from the drive first when it is held there; a new copy,
    // or null when the parameter has no value list.
    std::unique_ptr<CStringArray> GetValueList();

    // SAP drives: what the drive permits of a value list is read from it the first
    // time something needs it (the list, its limits, a value other than the one the
    // parameter was made with, a text to check or write), not when the parameter is
    // made. Walk: the list's entries and the limits they span, by walking the
    // permitted values from the current one; List: the list of the permitted raw
    // values themselves. Until then the list holds the made-with value's entry only.
    // Made again (a structure re-read) the parameter waits again.
    enum class PermittedValues : BYTE { None, Walk, List };
    // Marks the permitted values of the kind as still to be read (None: nothing to
    // read); the value now held is the one the list's single entry shows. The raw
    // limits the drive gave with the parameter's description bound where its
    // permitted values lie, so that they can be asked for from below the lowest
    // in as few answers as hold them (equal limits: none given).
    void SetPermittedValuesPending(PermittedValues kind, WORD rawLowest = 0, WORD rawHighest = 0);
    bool ArePermittedValuesPending() const { return m_permittedPending; }
    PermittedValues GetPermittedValuesKind() const { return m_permitted; }
    // The drive's raw limits of a list whose permitted values are still to be read.
    WORD GetPermittedRawLowest() const { return m_permittedLowest; }
    WORD GetPermittedRawHighest() const { return m_permittedHighest; }

    // What a number typed for the parameter must lie in, with its unit: its
    // limits (none for a pointer's or a hexadecimal value's); with both limits 0
    // the range of its data type (unsigned 8 bits, signed or unsigned 16 bits;
    // none on a large drive or for data that takes any number); on a register or
    // SAP drive, for a value read as a number, no more than its raw value's
    // 16-bit register holds at the resolution (see valuetext::CheckTyped).
    valuetext::TypedRange GetTypedRange();
    // The parameter as messages name it: its index (group and index on a large
    // or SAP drive) and its name.
    CString GetShownName();

    // Values as text.
    CString GetStringValue();
    bool SetStringValue(CString text);
    bool SetValue(CString text);
    int GetValueListIndex(const CString& text);

    // Reference texts of a parameter file's columns.
    int SetReferences(CString& minimum, CString& maximum, CString& resolution, CString& parameter, CString& dataType,
                      CString& unit);
    int GetReferences(CString& minimum, CString& maximum, CString& resolution, CString& parameter, CString& dataType,
                      CString& unit);

    // Takes over the other's value list, flags and register-backed value.
    CParameter* operator=(const CParameter* other);

    // Inside the library.
    CControlParameter* GetControlParameter() { return &m_value; }
    const CControlParameter* GetControlParameter() const { return &m_value; }
    CString GetLargeDriveStringValue();
    CString GetPointerStringValue();
    CString GetBinaryStringValue();
    CString GetTimeStringValue();
    bool SetPointerStringValue(CString text);
    bool SetBinaryStringValue(CString text);
    bool SetTimeStringValue(CString text);

protected:
    // Reads the drive-held texts of the value list into the own list; true on
    // success. The structure reader does it; a subclass may supply the texts itself.
    virtual bool ReadValueListFromDrive(int rawMinimum, int currentValue, WORD group, WORD index);

private:
    // What a value text stands for: the raw value, or the report of why it stands
    // for none. Parsing stores and reports nothing, so the display can ask whether
    // a text would be taken; Apply stores the value or makes the report.
    struct ParsedValue {
        enum class Report { None, ErrorStore, LastError };
        bool ok = false;
        DWORD raw = 0;
        Report report = Report::None;
        UINT textId = 0;   // a numbered text for the error store; otherwise text
        CString text;

        static ParsedValue Value(DWORD raw) { return {true, raw, Report::None, 0, CString()}; }
        static ParsedValue StoredError(UINT id) { return {false, 0, Report::ErrorStore, id, CString()}; }
        static ParsedValue StoredError(CString text) { return {false, 0, Report::ErrorStore, 0, std::move(text)}; }
        static ParsedValue LastError(CString text) { return {false, 0, Report::LastError, 0, std::move(text)}; }
    };
    bool Apply(const ParsedValue& parsed);
    ParsedValue ParseValueText(const CString& text);
    bool ParseListEntry(const CString& text, ParsedValue& parsed);
    ParsedValue ParseStringValue(CString text);
    ParsedValue ParseLargeDriveText(const CString& text);
    ParsedValue ParseHexadecimalText(const CString& text);
    ParsedValue ParsePointerText(CString text);
    ParsedValue ParseBinaryText(CString text);
    ParsedValue ParseTimeText(const CString& text);
    ParsedValue CheckedRawValue(DWORD raw);
    // The refusal of a text that is no number: names the parameter and its range.
    ParsedValue NotANumber(const CString& text);
    ParsedValue ParseWholeNumber(const CString& text, long long lowest, long long highest);

    bool IsZeroOnly() const { return m_type == kZeroOnly || m_type == kZeroOnlyAlso; }
    // The raw value an index list's first entry stands for (minimum x resolution,
    // truncated); entry i stands for it plus i.
    int RawMinimum();
    void TakeFromParameterReference();
    bool ReadValueListIfNeeded(int rawMinimum, int currentValue, WORD group, WORD index);
    void ReadPermittedLimitsIfPending() {
        if (m_permittedPending && m_permitted == PermittedValues::Walk) ReadPermittedValues();
    }
    // Reads the pending permitted values once; a failed read is not repeated and
    // leaves the list and limits as they were.
    bool ReadPermittedValues();
    void ReadMissingValueListEntry(int position);
    bool GetListEntryText(CString& text);
    bool GetValueListValueText(CString& text);
    CString GetNumberText();
    void PanelLinkAddress(WORD& group, WORD& index) const;
    int FinishUpload(WORD status);

    // A tree holds many parameters: the members go largest first, with no gaps.
    CControlParameter m_value;   // held in place: one allocation less for each parameter
    CValueList m_valueList;
    std::unique_ptr<CWordArray> m_ioList;   // none: no I/O words, as for most parameters
    enum : std::size_t { kUnitReference, kDataTypeReference, kParameterReference };
    CReferenceTexts m_references;   // unit, data type, parameter
    int m_type;
    int m_dataType;
    int m_valueListType = 0;
    int m_changingAffectsOthers = 0;
    int m_modified = 0;
    WORD m_pendingValue = 0;   // the raw value the list's single entry stands for while pending
    WORD m_permittedLowest = 0;   // the drive's raw limits while the permitted values are pending
    WORD m_permittedHighest = 0;
    BYTE m_sapDisplayFormat = 0;
    PermittedValues m_permitted = PermittedValues::None;
    bool m_allowEdit = true;
    bool m_valueListAndValue = false;
    bool m_dynamic = false;
    bool m_valueListInitialized = true;
    bool m_permittedPending = false;
    bool m_driveDependent = false;
    bool m_subsetSelection = false;
};
