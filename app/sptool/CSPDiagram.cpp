/*
 * Turns the programme's states into rows of boxes with connectors between them. BindStates comes
 * first and fills the shape and the records; UpdateDiagram then builds a table with one entry per
 * row and applies it in two passes. Rows and state indexes are different numbers: the table leads
 * from row to state, and GetRow leads back.
 */
#include "CSPDiagram.h"

#include "SPProgrammeShape.h"

void CSPDiagram::BindStates(CTarget* target, int lastState, int layout) {
    m_shape.SetLastState(lastState);
    m_shape.SetLayout(layout);
    for (int i = 0; i < SP_MAX_STATES; ++i) m_states[i].SetParametersFromLayout(target, i, lastState, layout);
    // Only states in use are looked up: a lastState of 7 searches for the parameters of states 0
    // to 7.
    for (int i = 0; i <= lastState && i < SP_MAX_STATES; ++i) m_states[i].FindParameters();
    m_boxes[0].Show(true);
    for (int i = 1; i < CSPDiagramGeometry::kRows; ++i) m_boxes[i].Show(false);
}

void CSPDiagram::RegisterConnectors() { m_links.HideAll(); }

bool CSPDiagram::UpdateDiagram(bool online) {
    CSPConnectionTable table;
    const bool built = SPBuildConnectionTable(m_states, table, m_shape, online);
    if (table.size() != m_states.size() || table.size() != m_boxes.size()) return false;
    m_links.HideAll();
    if (!built) return false;
    CString errors;
    // Every used state learns its row first: the connectors below lead to those rows.
    for (int i = 0; i < CSPDiagramGeometry::kRows; ++i) {
        const int state = table[i].state;
        if (state == SP_NO_STATE) continue;
        m_states[state].SetRow(i);
        m_boxes[i].SetStateData(&m_states[state]);
        m_boxes[i].UpdateTexts(errors);
    }
    int shown = 0;
    for (int i = 0; i < CSPDiagramGeometry::kRows; ++i) {
        if (table[i].state == SP_NO_STATE) {
            m_boxes[i].Show(false);
            m_boxes[i].ShowNextTrigger(false);
            continue;
        }
        m_boxes[i].Show(true);
        ++shown;
        ShowConnections(i, table[i]);
    }
    // Runs after ShowConnections, so with one box or none this call decides the link of row 0.
    if (shown <= 1) m_links.ShowNextLink(0, true, false);
    return true;
}

void CSPDiagram::ShowConnections(int row, const SPStateConnection& entry) {
    CSPStateBox& box = m_boxes[row];
    if (entry.next == SP_NO_STATE) {
        box.ShowNextTrigger(false);
    } else {
        box.ShowNextTrigger(true);
        m_links.ShowNextLink(row, true, entry.state == m_shape.LastState());
    }
    ShowBranch(row, entry.branch1, &CSPStateBox::ShowBranch1);
    ShowBranch(row, entry.branch2, &CSPStateBox::ShowBranch2);
    // Handled apart from ShowBranch because trigger and target can differ here: kind 3 shows the
    // trigger and the link without a target. With the kind unset, the target keeps its last state.
    if (entry.branch3 == SP_NO_STATE) {
        box.ShowBranch3Trigger(false);
        box.ShowBranch3Target(false);
    } else {
        box.ShowBranch3Trigger(true);
        m_links.ShowBranchLink(row, m_states[entry.branch3].GetRow(), true);
        // A state of kind 3 has no target for its third branch: it leads to state 1.
        if (entry.kind != SP_STATE_KIND_UNSET) box.ShowBranch3Target(entry.kind == SP_STATE_KIND_4);
    }
    ShowBranch(row, entry.branch4, &CSPStateBox::ShowBranch4);
}

void CSPDiagram::ShowBranch(int row, int target, void (CSPStateBox::*show)(bool)) {
    if (target == SP_NO_STATE) {
        (m_boxes[row].*show)(false);
        return;
    }
    (m_boxes[row].*show)(true);
    // The target is a state index, but links run between rows: if state 5 sits in row 2, the link
    // leads to row 2.
    m_links.ShowBranchLink(row, m_states[target].GetRow(), true);
}

void CSPDiagram::ShowActiveState(int stateIndex, bool online) {
    const bool named = online && stateIndex >= 0 && stateIndex < SP_NO_STATE;
    // Every box is set either way, which also clears the previous highlight.
    for (CSPStateBox& box : m_boxes) box.SetActive(named && box.GetStateIndex() == stateIndex);
}

void CSPDiagram::RewriteTexts() {
    CString errors;
    for (CSPStateBox& box : m_boxes) box.UpdateTexts(errors);
}

// Visibility is tested because UpdateDiagram hides a box without taking its record away.
int CSPDiagram::BoxOf(int stateIndex) const {
    for (int box = 0; box < CSPDiagramGeometry::kRows; ++box)
        if (m_boxes[box].IsVisible() && m_boxes[box].GetStateIndex() == stateIndex) return box;
    return -1;
}
