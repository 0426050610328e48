#pragma once
// The wizard's tools between one control and one drive parameter: find the
// parameter by its number, show its label, value, unit and limits, check what the
// user typed, write the value to the drive, read a value back, and say what went
// wrong in a message box. One object per wizard run: it also carries the run's
// note that a written parameter changed the drive's parameter structure, which
// the next page activation turns into one re-read of the structure.
//
// Parameters are named by their number as decimal text of group and two-digit
// index ("9905" is parameter 99.05); the group handed in is the root of the
// drive's parameter tree. A parameter found here is valid only until the next
// structure re-read: callers keep the number, not the parameter.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "CString.h"
#include "PageReads.h"
#include "TypedValueCheck.h"
#include "WinTypes.h"
#include "WizardConstants.h"

class CParameter;
class CParameterGroup;
class CParameterWrite;
class CTarget;
class CWizardStringTable;
class IWizardChoice;
class IWizardField;
class IWizardPrompt;

class CParameterBinding {
public:
    // Numbers of the plug-in's string table that these tools show.
    enum : UINT {
        kInvalidValueText = 15,        // "For parameter REPLACE given value was invalid. ...": a list showing no entry
        kParameterNotFoundText = 16,   // "Parameter REPLACE was not found in the drive's parameters. ..."
        // The refusals of a typed value (valuetext::RefusalText): REPLACEPARAM
        // the parameter as the page's row names it, REPLACETEXT what was typed,
        // REPLACEMIN and REPLACEMAX its range, the maximum with the unit.
        kNotANumberInRangeText = 7910,   // "For parameter REPLACEPARAM, "REPLACETEXT" is not a valid number. ..."
        kNotANumberText = 7911,          // the same for a parameter that takes any number
        kOutOfRangeText = 7912,          // "For parameter REPLACEPARAM, REPLACETEXT is outside its limits. ..."
        kDecimalMarkText = 7913,         // the decimal mark of the tables' language: "." or ","
        // A value the page sets itself that the drive did not take (REPLACEVALUE
        // the value, with its entry's text for a list; REPLACEPARAM the
        // parameter "11.06 REF2 SELECT"), or that could not be written.
        kOwnValueNotTakenText = 7914,
        kOwnValueNotWrittenText = 7915,
    };
    struct Options {
        // The string shown for a data type without a range of its own; 0 shows
        // the fixed text "Unknown datatype!".
        UINT unknownDataTypeText = 0;
    };

    // caption: the caption of the tools' message boxes (the plug-in's name).
    CParameterBinding(IWizardPrompt& prompt, const CWizardStringTable& texts, CString caption, Options options);

    // Whether the text is a value the parameter takes, by the object model's one
    // check of a typed value (valuetext::CheckTyped): the whole text a number
    // within the parameter's range (its limits, or its data type's, and its
    // register's), or a text the parameter reads itself. A refusal is shown in
    // the plug-in's words: the parameter as the page's row names it ("9906 MOTOR
    // NOM CURR"), what was typed, and the range with the unit, written with the
    // decimal mark of the plug-in's language. Every "," in a number becomes "."
    // (the caller writes the changed text). A value-list parameter takes any
    // text here (the parameter model decides).
    BOOL ValidateParameterText(CParameter* parameter, CString& text);
    // The same for the edit's text as it stands, before anything of its page is
    // written: TRUE without a parameter or an edit.
    BOOL CheckFieldText(CParameter* parameter, IWizardField* edit);
    // Checks the edit's text, sets it and downloads it.
    BOOL SaveEditToParameter(CParameter* parameter, IWizardField* edit);
    // Sets the list's shown entry as the value and downloads it; a list showing
    // no entry is refused with the invalid-value message.
    BOOL SaveComboToParameter(CParameter* parameter, IWizardField* list);
    // Reads the parameter from the drive; a parameter read ahead (ReadAhead) since
    // is not read again: the read ahead's outcome stands for this read.
    BOOL UploadParameter(CParameter* parameter);
    // Reads what binding the parameters will read, away from the user-interface
    // thread and without a window: each parameter (read alone where its group
    // was not read whole, FindParameter), its value list, its value and its
    // limits. Numbers the tree lacks are passed over. The reads count for the
    // next UploadParameter of each. Nothing is read twice: a parameter read
    // alone now, or a group read now, brings its values along, and
    // the other values of a SAP drive come in one block read (a frame for each
    // run of neighbouring registers); a value that read failed is read alone
    // once more, so that its failure is the parameter's own.
    void ReadAhead(CParameterGroup* root, const std::vector<CString>& numbers);
    // The same for what a page reads: its rows' parameters as above, those it
    // shows without their lists as above but without the lists and limits, and
    // of those its rules read only the values that FindValueByRegister would
    // read, in the same frames as the values of the parameters read alone.
    void ReadAhead(CParameterGroup* root, const PageReads& reads);
    // Forgets what was read ahead and not taken.
    void ForgetReadAhead() {
        m_readAhead.clear();
        m_valuesAhead.clear();
    }
    // Shows the parameter's last error text with an error icon (nothing when empty).
    void ShowParameterError(CParameter* parameter);

    // Finds the parameter (null when the group lacks it) and shows it in the
    // controls; a missing parameter disables the control and adds a line to the
    // note. FALSE only when a found parameter could not be read.
    BOOL BindEditToParameter(CParameterGroup* group, CParameter*& parameter, const CString& number,
                             IWizardField* label, IWizardField* edit, CString& note, IWizardField* unit = nullptr,
                             IWizardField* minimum = nullptr, IWizardField* maximum = nullptr);
    // The same for a list of the parameter's values ("#excl#" entries left out);
    // after a failed read the list shows no entry.
    BOOL BindComboToParameter(CParameterGroup* group, CParameter*& parameter, const CString& number,
                              IWizardField* label, IWizardChoice* list, CString& note, IWizardField* unit = nullptr,
                              IWizardField* minimum = nullptr, IWizardField* maximum = nullptr);

    // Writes the raw value as it stands, without the parameter's limits (a value
    // the page itself fixes, never one typed). A failure is told in the
    // plug-in's words (7914, 7915), naming the parameter and the value the page
    // set, followed by the drive's reason on the same line; a plug-in without
    // them tells it as any write's, with the drive's reason.
    BOOL WriteFixedValue(CParameter* parameter, WORD value);
    // Writes a raw value (a parameter that takes only 0 refuses others; a failure
    // told as WriteFixedValue's) or a text.
    BOOL WriteWordByRegister(CParameterGroup* group, const CString& number, WORD& value);
    BOOL WriteStringByRegister(CParameterGroup* group, const CString& number, const CString& text);
    // Reads the parameter's raw value from the drive. A parameter of a SAP
    // group not read whole that the tree does not hold is read by its register
    // alone, without its description (a page's rule needs the value only; a
    // value read ahead in the page's step stands for this read); where the
    // drive gives no value for the register, the parameter is looked up alone,
    // which tells whether the drive has it.
    BOOL ReadWordByRegister(CParameterGroup* group, const CString& number, WORD& value);
    // The same for a value the caller is about to write: a parameter the tree
    // does not hold is read alone, its description with its value, as the
    // write needs it.
    BOOL ReadWordToWrite(CParameterGroup* group, const CString& number, WORD& value);
    // The parameter's raw value as the tree holds it, without reading the
    // drive; where the tree does not hold the parameter (a SAP group not read
    // whole), its value alone is read as ReadWordByRegister reads it. FALSE
    // when the drive has no such parameter or nothing could be read.
    BOOL FindValueByRegister(CParameterGroup* root, const CString& number, WORD& value);
    // What the list's shown entry means as a number, set in memory only (nothing
    // is written): signed when the parameter's minimum is below 0. The value the
    // parameter held before is kept until the parameter is written or read again.
    BOOL ApplyComboToParameter(IWizardField* list, CParameter* parameter, int& value);
    // Puts back the kept values of parameters a list set in memory and nothing
    // wrote or read since, so the tree holds what the drive holds (the run ends).
    void PutBackPreviews(CParameterGroup* root);
    // Forgets the kept values and what the drive was seen holding (the tree was
    // built again).
    void ForgetPreviews() {
        m_previews.clear();
        m_held.clear();
    }
    bool HasPreviews() const { return !m_previews.empty(); }

    // Makes the drive re-read its parameter structure when a parameter that
    // changes it was written (or its write tried) with a value other than the
    // one the drive was last seen holding, since the last call: the group
    // list at once, each group read so far when it is next used
    // (CTarget::ReloadParameterStructureWhenUsed). A SAP tree that holds only
    // parameters read alone needs no group list to find them again: each is
    // read again alone when next looked up, and the list is owed until a
    // lookup meets a group the tree lacks or the run ends
    // (ReadOwedGroupList). Clears the note of the change.
    void RefreshIfStructureChanged(CTarget* drive);
    bool IsParameterStructureChanged() const { return m_parameterStructureChanged; }
    // Reads the group list a structure change left owed (the run ends, so
    // that whoever shows the drive's groups next finds them as the drive has them).
    void ReadOwedGroupList(CTarget* drive);
    bool IsGroupListOwed() const { return m_groupListOwed; }

    // The parameter with the number, or null (also for a null group). Of a SAP
    // group not read whole only that parameter is read, with its value
    // (CParameterGroup::ReadChildAlone): a page reads what it shows and writes,
    // never the rest of the group, which is read whole when something shows it.
    static CParameter* FindParameter(CParameterGroup* group, const CString& number);
    // The group of the tree that a parameter number's group part names, found
    // without reading anything from the drive; null on a tree of other numbering.
    static CParameterGroup* GroupOfNumber(CParameterGroup* root, const CString& number);
    // The note's line for a parameter the drive's parameter set lacks.
    CString MissingParameterLine(const CString& number) const;
    // Shows lines of missing parameters in one box.
    void ShowMissingParameters(const CString& lines);

    // While one lasts, what these tools tell goes into one box, shown when the
    // outermost ends: a page's check or save names every field that did not go
    // as asked, one line each with its reason, in one box with the gravest
    // icon of its lines.
    class Report {
    public:
        explicit Report(CParameterBinding& tools) : m_tools(tools) { ++m_tools.m_reports; }
        ~Report() { m_tools.EndReport(); }
        Report(const Report&) = delete;
        Report& operator=(const Report&) = delete;

    private:
        CParameterBinding& m_tools;
    };

private:
    // Shows the lines told while reports lasted, once the outermost ends.
    void EndReport();
    // The values of the numbers' parameters that looking them up will read
    // alone, read in one block (a frame for each run of neighbouring
    // registers), by register; a register the drive did not give is left out.
    // The values of the rules' numbers (valuesOnly) that the tree does not
    // hold come in the same frames.
    static std::map<WORD, WORD> ValuesOfParametersToReadAlone(CParameterGroup* root,
                                                              const std::vector<CString>& numbers,
                                                              const std::vector<CString>& valuesOnly = {});
    // The value of a parameter the tree does not hold, without its
    // description: read ahead in the page's step, else read by its register
    // alone; none where the drive gave none.
    std::optional<WORD> ValueAlone(WORD reg);
    // Sets the value with the setter and writes it (CParameterWrite): memory
    // keeps what the drive holds, or the old value marked as not read when
    // nothing tells; a write the drive took after all is no failure, any other
    // failure is shown. Any download attempt of a parameter that changes others
    // marks the structure as changed, also one that failed, unless the value is
    // the one the drive was seen holding: then the drive holds it whatever came
    // of the write, and its structure is as it was.
    // A failure is told with the text ownFailure gives, when it gives one.
    template <class Setter>
    BOOL SetAndDownload(CParameter& parameter, Setter set,
                        const std::function<CString(const CParameterWrite&)>& ownFailure = {});
    // A failed write of a value the page sets itself, in the plug-in's words,
    // with the write's reason; empty without them. shownValue: the value as
    // set, before the write.
    CString OwnValueFailure(CParameter& parameter, const CString& shownValue, const CParameterWrite& write) const;
    // A raw value set by the page, written as such (see WriteFixedValue).
    BOOL WriteOwnValue(CParameter& parameter, WORD value, bool checked);
    static CString ParameterTitle(CParameter& parameter);
    void ShowInvalidValue(CParameter& parameter);
    // The refusals of a typed value in the plug-in's words.
    valuetext::RefusalWords RefusalWords() const;
    // The parameter with the number; null, after telling the user, when the
    // group lacks it.
    CParameter* FindOrTellMissing(CParameterGroup* group, const CString& number);
    // FindParameter below the root; where the group list is owed and the tree
    // lacks the number's group, the list is read first (the change may have
    // brought the group).
    CParameter* FindBelowRoot(CParameterGroup* root, const CString& number);
    // Marks every group's parameters read alone to be read again, without the
    // group list; false where the tree holds a group read whole (its list then
    // comes at once, as the browser's groups need it) or is no SAP tree.
    bool MarkReadAloneStale(CTarget* drive);
    void Show(const CString& text, UINT style);

    IWizardPrompt& m_prompt;
    const CWizardStringTable& m_texts;
    int m_reports = 0;                    // reports lasting
    std::vector<CString> m_reportLines;   // what they gathered
    UINT m_reportIcon = 0;                // the gravest icon of the lines
    CString m_caption;
    Options m_options;
    bool m_parameterStructureChanged = false;
    bool m_groupListOwed = false;   // a structure change left the group list to read
    // Register -> the value before the first setting in memory of ApplyComboToParameter.
    std::map<WORD, DWORD> m_previews;
    // Parameters read ahead -> whether their read succeeded.
    std::map<CParameter*, bool> m_readAhead;
    // Register -> the value read ahead for a page's rule, without its parameter.
    std::map<WORD, WORD> m_valuesAhead;
    // Register -> the raw value the drive was last seen holding: read, or written
    // and answered, by these tools.
    std::map<WORD, DWORD> m_held;
};
