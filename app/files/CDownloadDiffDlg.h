#pragma once
// "Download differences": after a parameter download into a SAP drive, the
// exceptions the drive kept (values below or over the limit, invalid values,
// parameters the download carried that the drive lacks, parameters it did not
// carry): one row per kind with its count, then one row per parameter with the
// drive's value, the value the download carried, unit and limits. A value is
// corrected in place (double-click or Enter) and written to the drive at once,
// after the online-change confirmation; the cell then shows the value read back,
// or "?" when a failed write could not be read back.
#include <QDialog>
#include <memory>
#include <vector>

#include "BrowserColumns.h"
#include "CString.h"
#include "DownloadExceptions.h"
#include "IDiffEditListener.h"
#include "WinTypes.h"

class CDiffListCombo;
class CParameter;
class CParameterGroup;
class CTarget;

class IUserPrompt;
class QTreeWidget;
class QTreeWidgetItem;

class CDownloadDiffDlg : public QDialog, public IDiffEditListener {
    Q_OBJECT
public:
    static constexpr UINT kTemplateId = 179;
    // The list's columns are the browser's (browsercolumns::kColumns) with the
    // value the download carried after the Value column ("Dwnld Value", which
    // takes the Value column's width and alignment).
    static constexpr int kValueColumn = browsercolumns::kValue;
    static constexpr int kDownloadColumn = browsercolumns::kValue + 1;
    static constexpr int kColumnCount = browsercolumns::kCount + 1;
    static constexpr int ColumnOf(int browserColumn) {
        return browserColumn > browsercolumns::kValue ? browserColumn + 1 : browserColumn;
    }

    // The drive is not owned. The exceptions are read through the source (the
    // drive's parameter service unless given); the prompt is the application's
    // unless given.
    CDownloadDiffDlg(QWidget* parent, CTarget* drive, std::unique_ptr<IDownloadExceptionSource> source = nullptr,
                     IUserPrompt* prompt = nullptr);
    ~CDownloadDiffDlg() override;

    int DoModal();
    // Reads the exceptions into the list (the first showing does it).
    void OnInitDialog();

    // Editing: BeginEdit opens the editor over the row's Value cell; EndEdit ends
    // it, applying the editor's text unless discarded.
    void BeginEdit(int row);
    bool EndEdit(const bool& discard) override;
    bool ApplyValue(const CString& text, int row, int column);

    QTreeWidget* List() const { return m_list; }
    CDiffListCombo* Editor() const { return m_editor; }
    // The parameter of a list row, null for a kind row.
    CParameter* RowParameter(int row) const;

    // Texts.
    static constexpr UINT kCaption = 13150;
    static constexpr UINT kConfirmValueChange = 189;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpColumns();
    void LoadExceptions();
    bool AddParameterRow(BYTE group, BYTE index, BYTE kind);
    void AddRow(const QStringList& texts, bool kindRow, std::unique_ptr<CParameter> parameter);
    std::unique_ptr<CParameter> PlainParameter(BYTE group, BYTE index);
    void ShowDownloadedValue(CParameter& created, WORD downloaded);
    void HideEditor();
    void OnDoubleClick(QTreeWidgetItem* item);
    // Whether the drive holds the value written; Unknown when neither the write's
    // answer nor a read back said so.
    enum class Written { Yes, No, Unknown };
    Written WriteToDrive(CParameter& parameter, WORD oldValue);
    IUserPrompt& Prompt() const;

    CTarget* m_drive;
    std::unique_ptr<IDownloadExceptionSource> m_source;
    IUserPrompt* m_prompt;
    std::unique_ptr<CParameterGroup> m_holder;
    std::unique_ptr<CParameter> m_scratch;
    std::vector<std::unique_ptr<CParameter>> m_parameters;
    CDiffListCombo* m_editor = nullptr;
    QTreeWidget* m_list;
    bool m_initialised = false;
};
