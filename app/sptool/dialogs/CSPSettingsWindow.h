#pragma once
// The window of a common-settings dialog, laid out from the dialog's table: the
// pictures on the left, the boxes of rows on the right (each row a label, its value
// list or edit, and maybe unit, minimum and maximum), "Close" at the lower right.
// It only shows and forwards: a value list's new selection, and any value control
// losing the focus, are handed to the commit handler with the row's index. A value
// control that still has the focus when the window closes is handed over first, so
// that a value typed just before "Close" or Enter is stored.
//
// A value the handler refused (not stored: past its limits, not taken) stays in
// its field for correction: the focus goes back to it, its text selected, and
// the "Close", Enter or Escape that made the refusal keep the window open, so
// the user sees what was refused. Once told, "Close", Enter, Escape or closing
// the window with the refused text unchanged close it, the value not stored;
// the program's own closing always closes.
#include <QDialog>
#include <functional>
#include <vector>

#include "SPSettingsTable.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CSPSettingsWindow : public QDialog {
public:
    struct RowWidgets {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;   // an edit row
        QComboBox* combo = nullptr;  // a value-list row
        QLabel* unit = nullptr;      // null for a row without limits
        QLabel* minimum = nullptr;
        QLabel* maximum = nullptr;
        QWidget* Value() const;
    };
    // False when the row's value was refused (not stored).
    using CommitHandler = std::function<bool(std::size_t row)>;

    CSPSettingsWindow(const SPSettingsLayout& layout, CommitHandler commit, QWidget* parent = nullptr);
    ~CSPSettingsWindow() override;

    const RowWidgets& Row(std::size_t index) const { return m_rows.at(index); }
    std::size_t RowCount() const { return m_rows.size(); }
    QPushButton* CloseButton() const { return m_close; }

    void done(int result) override;
    // Lines the columns of boxes one under the other up with one another, after
    // the load has put the parameters' names into the labels.
    void AlignColumns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build(const SPSettingsLayout& layout);
    QWidget* BuildIllustrations(const SPSettingsLayout& layout);
    QWidget* BuildBlock(const SPSettingsLayout& layout, int blockIndex);
    void MakeRowWidgets(const SPSettingsRow& row, std::size_t index);
    // The row whose value control is the widget, or -1.
    int RowOf(const QObject* widget) const;
    // False when the handler refused the row's value.
    bool Commit(int row);
    QString ValueText(int row) const;
    // The refused value was told, and its field still shows it.
    bool RefusalTold(int row) const;
    void KeepForCorrection(int row);
    // The user closes the window ("Close", Enter, Escape, the window's close).
    void CloseByUser(int result);

    // The last value refused, by row and text.
    struct Refusal {
        int row = -1;
        QString text;
    };

    struct BlockGrid {
        QGridLayout* grid;
        int gridColumn;
    };

    CommitHandler m_commit;
    std::vector<RowWidgets> m_rows;
    std::vector<BlockGrid> m_blocks;
    QPushButton* m_close = nullptr;
    Refusal m_refused;
};
