#pragma once
// The rows of the parameter browser as a Qt item model: a flat list, as the
// browser shows it, of group rows (and the subset row) with the rows of each
// open group's parameters below it. A row refers to the node of the document's
// parameter tree it shows (a group, the subset group or a parameter; the
// index's internal pointer) and keeps the texts and images the browser's rules
// last wrote into it, as a report list keeps its cells: the rules decide when a
// text is rewritten from its node (a refresh rewrites signals but never a
// "Drive Dependant" text, for example), so the rows hold no copy of the tree
// beyond what is on display. The columns are the browser's column table
// (BrowserColumns.h); a parameter row's texts of the columns that make them
// later (Name, Min, Max) are made when the row is first read (drawn, or asked for
// by the browser), from its node and what the row kept when it came: a group of
// thousands of rows costs no texts for the rows off screen.
//
// Only the browser writes the rows; the view and tests read them through the
// item model's interface.
#include <QAbstractTableModel>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "BrowserColumns.h"

class CParameterSet;
class CString;

class CBrowserModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = browsercolumns::kCount;
    // The row's node (CParameterSet*), as a pointer in a QVariant.
    static constexpr int kObjectRole = Qt::UserRole + 1;
    // The row's image index (group, subset or parameter image).
    static constexpr int kImageRole = Qt::UserRole + 2;

    // The texts of a parameter row still to be made, and what they are made of.
    struct DeferredTexts {
        unsigned columns = 0;   // bit per column whose text is still to be made
        browsercolumns::RowCapture kept;
    };

    struct Row {
        CParameterSet* object = nullptr;
        std::array<QString, kColumnCount> texts;
        int image = -1;
        int valueImage = -1;
        DeferredTexts deferred;
    };
    static constexpr unsigned Bit(int column) { return 1u << column; }

    explicit CBrowserModel(QObject* parent = nullptr);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Column headings and alignments (browsercolumns::CellAlignment), the image strip
    // and the font of the rows (the drive's, when it gives one).
    void SetHeadings(const std::array<QString, kColumnCount>& headings);
    void SetAlignments(const std::array<int, kColumnCount>& alignments);
    void SetImages(std::vector<QPixmap> images);
    void SetFont(const QFont& font);
    // Tooltip text of a row, asked for when the view wants it.
    void SetToolTipSource(std::function<QString(int row)> source) { m_toolTip = std::move(source); }

    // Row operations of the browser.
    void Clear();
    void InsertRows(int at, std::vector<Row> rows);
    // Rows to insert before the row named (as the rows are before any run goes in).
    struct RowRun {
        int before = 0;
        std::vector<Row> rows;
    };
    // Several runs inserted as one change of the layout, in place of one insertion
    // each (opening every group): the rows there were, their selection and the
    // current row keep to their rows.
    void InsertRowRuns(std::vector<RowRun> runs);
    void RemoveRows(int at, int count);
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& GetRow(int row) const;
    CParameterSet* Object(int row) const;
    int Image(int row) const;
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);
    void SetImage(int row, int image);
    void SetValueImage(int row, int image);
    // Several texts of a row at once (one change notice).
    void SetTexts(int row, const std::array<QString, kColumnCount>& texts, int fromColumn);
    // A group or subset row: its Value text is one space.
    bool IsGroupRow(int row) const;
    // The first row at or after from showing the node; -1 when none.
    int FindRow(const CParameterSet* object, int from = 0) const;

    // A cell's text from a drive text (characters of the basic plane copied as
    // they are, the rest through Qt's full conversion).
    static QString CellText(const CString& text);

private:
    bool IsValid(int row) const { return row >= 0 && row < RowCount(); }
    static void MakeDeferredText(Row& row, int column);
    // A cell, its text made first when it was deferred (the deferred texts stand
    // for texts written when the row came, so reading makes them, const or not).
    QString& Cell(int row, int column) const;

    // Rows held by pointer: opening a group moves only pointers of the rows below.
    std::vector<std::unique_ptr<Row>> m_rows;
    std::array<QString, kColumnCount> m_headings;
    std::array<Qt::Alignment, kColumnCount> m_alignments;
    std::vector<QPixmap> m_images;
    QFont m_font;
    bool m_hasFont = false;
    std::function<QString(int)> m_toolTip;
};
