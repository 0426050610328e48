#pragma once
// The Language page of models that choose the application macro there: the
// language of the drive's texts (99.01), as on every Language page, and the
// application macro (99.02). A new macro is written at once, without a question
// and without re-identifying the drive; in the guided run the macro the drive
// took decides the pages behind the motor page. The language is written on
// leaving, the macro only when the user chooses it; the language list is sorted.
#include <memory>
#include <vector>

#include "CPageLanguage.h"
#include "IApplicationBranch.h"

class CParameter;

class CPageLanguageAndApplication : public CPageLanguage, public IApplicationBranch {
public:
    static constexpr int kNoMacro = -100;

    static std::vector<secondgen::ParameterRow> Rows();

    CPageLanguageAndApplication();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // Binds the language and, when that was read, the macro; a macro read takes
    // the drive's macro as the macro in force. Nothing is written.
    BOOL LoadParameters() override;

    void ReapplyApplicationBranch() override;

    // The user chose a macro: it is written at once.
    void OnSelchangeMacro();
    // Routes the guided run for the macro value.
    void UpdateApplicationBranch(int macro);

protected:
    void OnSelectionChange(const CString& number) override;
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;

private:
    CParameter* MacroParameter() const;
    void TakeShownMacro();

    int m_macroInForce = kNoMacro;
    bool m_macroBound = false;
};
