#pragma once
// "Compare Parameters": the user chooses what the browser's parameter set is
// compared with, the memory of the drive on the bus (read through a drive object
// built for the purpose; offline documents only) or a parameter file; OK reads
// that set and computes the rows of the differences. The second set lives as
// long as the dialog.
#include <QDialog>
#include <memory>

#include "CString.h"
#include "ParameterComparison.h"
#include "WinTypes.h"

class CDriveDoc;
class CParameterSet;
class CTarget;
class IUserPrompt;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCompareParametersDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT kTemplateId = 146;
    // Positions in the target list.
    enum Target { kDriveMemory = 0, kParameterFile = 1 };

    // The prompt is the application's unless given.
    CCompareParametersDlg(CDriveDoc* document, bool online, QWidget* parent = nullptr, IUserPrompt* prompt = nullptr);
    ~CCompareParametersDlg() override;

    // IDOK once the rows are made.
    int DoModal();
    // The rows, the header first; read after OK while the dialog lives.
    const comparison::CompareRows& GetRows() const { return m_rows; }

    // What the user does.
    void OnInitDialog();
    void OnTargetChanged(int index);
    void OnBrowse();
    void OnOK();

    QComboBox* TargetList() const { return m_target; }
    QLineEdit* PathEdit() const { return m_path; }
    QPushButton* BrowseButton() const { return m_browse; }

    // Texts.
    static constexpr UINT kDriveNotFound = 213;
    static constexpr UINT kIdentificationFailed = 214;
    static constexpr UINT kFileFilter = 158;
    static constexpr UINT kBackupFilter = 225;
    static constexpr UINT kBrowseTitle = 372;
    static constexpr UINT kDifferentModels = 13109;
    static constexpr UINT kUploadFailed = 13110;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The second set from the drive on the bus; false when none could be read
    // (the user has been told why).
    bool ReadDriveMemory();
    bool BuildDriveOnTheBus();
    bool ReadFile(const CString& path);
    // The rows, once the user agrees to compare sets of two drive models.
    bool Compare();
    void EnableFileControls(bool enable);
    void ReleaseComparedSet();
    IUserPrompt& Prompt() const;

    comparison::CompareRows m_rows;
    std::unique_ptr<CTarget> m_builtDrive;
    CDriveDoc* m_document;
    bool m_online;
    std::unique_ptr<CParameterSet> m_fileSet;
    CParameterSet* m_comparedSet = nullptr;
    IUserPrompt* m_prompt;
    bool m_initialised = false;

    QLabel* m_targetLabel;
    QComboBox* m_target;
    QGroupBox* m_fileGroup;
    QLineEdit* m_path;
    QPushButton* m_browse;
};
