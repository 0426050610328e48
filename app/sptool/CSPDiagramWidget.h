#pragma once
// The painted state diagram: the boxes of the states in use with their texts and
// frames, the connectors between them, and a real Edit button on each shown box.
// It only shows what the view's boxes and links say, laid out by the geometry;
// a text cut short shows in full as a tooltip. The Edit buttons report their box.
#include <QWidget>
#include <array>
#include <functional>

#include "CSPDiagramGeometry.h"

class CSPDiagramLinks;
class CSPStateBox;
class QPushButton;

class CSPDiagramWidget : public QWidget {
public:
    using Boxes = std::array<CSPStateBox, CSPDiagramGeometry::kRows>;
    using EditHandler = std::function<void(int box)>;

    CSPDiagramWidget(const Boxes& boxes, const CSPDiagramLinks& links, QWidget* parent = nullptr);

    // The metrics of the diagram's font.
    SPDiagramMetrics Metrics() const;
    void SetGeometryModel(const CSPDiagramGeometry& geometry);
    const CSPDiagramGeometry& GeometryModel() const { return m_geometry; }
    void SetEditHandler(EditHandler handler) { m_edit = std::move(handler); }
    QPushButton* EditButton(int box) const { return m_editButtons.at(box); }

    // Shows the Edit buttons of the shown boxes and repaints.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintBox(class QPainter& painter, int row) const;
    void PaintCell(QPainter& painter, const CSPStateBox& box, int cell, const QRect& rect, int flags) const;
    void PaintLinks(QPainter& painter) const;
    // The shown text under the point, for the tooltip; empty for none.
    QString TextAt(const QPoint& point) const;

    const Boxes& m_boxes;
    const CSPDiagramLinks& m_links;
    CSPDiagramGeometry m_geometry;
    std::array<QPushButton*, CSPDiagramGeometry::kRows> m_editButtons{};
    EditHandler m_edit;
};
