#pragma once
// The list of a numeric-value bar: a header and the rows of its model, drawn for
// the rows on the screen only. It keeps nothing per row, so a signal with a
// million stored samples costs no more memory than one with ten.
#include <QAbstractScrollArea>

class QAbstractItemModel;

class CMonitorSampleListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CMonitorSampleListView(QWidget* parent = nullptr);

    void SetModel(QAbstractItemModel* model);
    void ScrollToBottom();
    // The first row on the screen and how many fit (tests, pictures).
    int FirstVisibleRow() const;
    int VisibleRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollRange();
    int RowHeight() const;
    int HeaderHeight() const;

    QAbstractItemModel* m_model = nullptr;
    bool m_followNewest = true;   // the last row stays in view as rows arrive
};
