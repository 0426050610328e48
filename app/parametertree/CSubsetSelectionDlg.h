#pragma once
// "Parameter Subset Selection": a drive's groups and parameters as a check tree
// on the left, the chosen parameters as a list on the right. >> adds the checked
// parameters, << removes the selected rows, << All empties the list; OK refills
// the subset group. For the browser's Parameter Subset command the choice is
// also stored for the drive type in the subset file; in monitor mode (the
// signal monitor's settings) the list holds at most the monitor's number of
// signals and no file is written.
#include <QDialog>
#include <memory>

#include "CString.h"
#include "WinTypes.h"

class CAppSettings;
class CCheckTreeCtrl;
class CCollectingGroup;
class CParameter;
class CParameterSet;
class CTarget;
class QListWidget;
class QTreeWidgetItem;

class CSubsetSelectionDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT kTemplateId = 150;

    // The settings are the application's unless given.
    explicit CSubsetSelectionDlg(CTarget* drive, QWidget* parent = nullptr, CAppSettings* settings = nullptr);
    ~CSubsetSelectionDlg() override;

    bool SetParameterSets(CParameterSet* source, CCollectingGroup* subset);
    void SetMonitorMode(bool monitorMode);
    int GetLimit() const { return m_limit; }
    // Fills the dialog and runs it; IDOK after the subset group was refilled.
    int DoModal();
    // Fills the controls (DoModal does it first).
    void InitDialog();

    // The buttons.
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnOK();

    CCheckTreeCtrl* Tree() const { return m_tree; }
    QListWidget* List() const { return m_list; }
    // The text of a parameter's list row.
    static CString ListText(CParameter* parameter);
    // The text of a parameter's tree item.
    static CString TreeText(CParameterSet* parameter);

private:
    void FillList();
    void FillTree();
    void AddParameterItems(QTreeWidgetItem* groupItem, CParameterSet* group);
    void OnTreeClicked(QTreeWidgetItem* item);
    bool ListHasText(const QString& text) const;
    void SaveSubsetFile();
    void ApplyDriveFont();
    // Widens both lists to their longest row (a tree row at its depth, or a
    // parameter's text as the list shows it), up to what the screen holds.
    void FitListsToTexts();
    int WidestText() const;

    CTarget* m_drive;
    CAppSettings* m_settings;
    CParameterSet* m_source = nullptr;
    CCollectingGroup* m_subset = nullptr;
    bool m_monitorMode = false;
    int m_limit = -1;
    int m_itemCount = 0;
    CCheckTreeCtrl* m_tree;
    QListWidget* m_list;
};
