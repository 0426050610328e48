#pragma once
// What the state diagram shows, without a window: the sixteen state records of
// the programme, the sixteen boxes from the top and the connectors between them.
// The states in use fill the boxes from the top in the order of the connection
// table, so box n is not tied to state n; a branch runs along the lane of the
// row that shows its target. The diagram view keeps one and paints from it.
#include <array>

#include "CSPDiagramGeometry.h"
#include "CSPDiagramLinks.h"
#include "CSPStateBox.h"
#include "SPConnectionTable.h"

class CTarget;

class CSPDiagram {
public:
    using Boxes = std::array<CSPStateBox, CSPDiagramGeometry::kRows>;

    // Gives the records the parameter numbers of the programme's shape and looks
    // their parameters up (a missing one goes into the error list); shows the first
    // box only, the others wait for the first update.
    void BindStates(CTarget* target, int lastState, int layout);
    // Hides every connector until the first update.
    void RegisterConnectors();
    // Rebuilds which boxes, texts and connectors show from the states'
    // transitions; false (connectors hidden, boxes as they were) when the
    // connection table could not be built.
    bool UpdateDiagram(bool online);
    // Highlights the box of the state (0 to 15) while online; SP_NO_STATE, or
    // offline, highlights none.
    void ShowActiveState(int stateIndex, bool online);
    // Rewrites every box's texts from its record's parameters.
    void RewriteTexts();

    const Boxes& GetBoxes() const { return m_boxes; }
    const CSPStateBox& Box(int box) const { return m_boxes.at(box); }
    CSPStateData& State(int state) { return m_states.at(state); }
    const CSPDiagramLinks& Links() const { return m_links; }
    // The shown box of the state; -1 when none shows it.
    int BoxOf(int stateIndex) const;

private:
    void ShowConnections(int row, const SPStateConnection& entry);
    void ShowBranch(int row, int target, void (CSPStateBox::*show)(bool));

    CSPStateList m_states;
    Boxes m_boxes;
    CSPDiagramLinks m_links;
    SPProgrammeShape m_shape;   // as bound
};
