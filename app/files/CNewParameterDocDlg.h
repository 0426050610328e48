#pragma once
// "New Parameter Document": the user picks, without a drive, the drive type and
// model and the parameter table of a new offline document. Most models offer the
// versions their definition file lists (version mode); a model whose definition
// file declares a folder of parameter files has its file name composed field by
// field instead (file-name mode, five field lists). The dialog only chooses; the
// caller builds the document from the results, which are set only when OK
// closes the dialog.
#include <QDialog>
#include <array>
#include <memory>

#include "CString.h"
#include "ParameterFileNames.h"
#include "WinTypes.h"

class CAppSettings;
class CDriveCatalog;
class CFileNameParser;
class IUserPrompt;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

class CNewParameterDocDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT kTemplateId = 133;
    static constexpr int kFieldCount = 5;
    // The field lists from left to right.
    enum Field { kVersionField, kLocalizationField, kControlModeField, kMainsVoltageField, kLanguageField };

    // Settings and prompt are the application's unless given.
    explicit CNewParameterDocDlg(QWidget* parent = nullptr, CAppSettings* settings = nullptr,
                                 IUserPrompt* prompt = nullptr);
    ~CNewParameterDocDlg() override;

    void SetForceOnline(bool forceOnline) { m_forceOnline = forceOnline; }
    // IDOK when a choice was confirmed.
    int DoModal();

    // Results, meaningful after IDOK.
    WORD GetDriveClass() const { return m_driveClass; }
    WORD GetModelNumber() const { return m_modelNumber; }
    CString GetModelName() const { return m_modelName; }
    CString GetParameterFileName() const { return m_parameterFileName; }
    bool GetForceOnline() const { return m_forceOnline; }

    // What the user does (the widgets call these; tests may too).
    void OnInitDialog();
    void OnModelChanged();
    void OnFieldClicked();
    void OnUnselect(int field);
    void OnIconView();
    void OnListView();
    void OnOK();

    bool IsFileNameMode() const { return m_parser != nullptr; }
    QListWidget* ModelList() const { return m_models; }
    QListWidget* VersionList() const { return m_versions; }
    QTreeWidget* FieldList(int field) const { return m_fields[static_cast<std::size_t>(field)]; }
    QPushButton* OkButton() const { return m_ok; }
    QCheckBox* ForceOnlineBox() const { return m_forceOnlineBox; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeModelGroup();
    QWidget* MakeVersionGroup();
    void FillModelList();
    void ShowVersions(const CString& definitionFile);
    void StartParser(const CString& definitionFile);
    void SetFileNameMode(bool fileNameMode);
    void RefillFieldLists();
    void UpdateFileNameChoice(bool selectSingleRows);
    CString SelectedFieldText(int field) const;
    IUserPrompt& Prompt() const;
    // The settings' working directory, else the program's.
    CString WorkingDirectory() const;

    CAppSettings* m_settings;
    IUserPrompt* m_prompt;
    CStringArray m_definitionFiles;
    std::unique_ptr<CDriveCatalog> m_catalog;
    CStringArray m_versionLabels;
    CStringArray m_versionValues;
    std::unique_ptr<CFileNameParser> m_parser;
    CString m_modelDirectory;
    CString m_application{L"*"};
    bool m_initialised = false;

    CString m_modelName;
    CString m_parameterFileName;
    WORD m_driveClass = 0;
    WORD m_modelNumber = 0;
    bool m_forceOnline = false;

    QListWidget* m_models;
    QToolButton* m_iconView;
    QToolButton* m_listView;
    QComboBox* m_language;
    QStackedWidget* m_versionPages;
    QListWidget* m_versions;
    std::array<QTreeWidget*, kFieldCount> m_fields{};
    QCheckBox* m_forceOnlineBox;
    QPushButton* m_ok;
};
