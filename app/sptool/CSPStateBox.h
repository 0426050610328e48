#pragma once
// One box of the state diagram: the texts it shows (title, the five settings
// rows, the next-state text and the labels of four branches), which of them are
// shown, and its two frames: the plain frame and the highlighted frame (the
// anchor) of the active state. A box shows the state whose record it is bound to;
// which state that is, and which branches show, the diagram's update decides.
// The diagram widget paints from here.
#include <array>

#include "CSPDiagramGeometry.h"
#include "ISPControl.h"

class CSPStateData;

// A text of the painted diagram as the binding rules see a label.
class CSPTextCell : public ISPControl {
public:
    bool HasWindow() const override { return true; }
    CString GetText() const override { return m_text; }
    void SetText(const CString& text) override { m_text = text; }
    void Enable(bool enable) override { m_enabled = enable; }
    bool IsEnabled() const override { return m_enabled; }

private:
    CString m_text;
    bool m_enabled = true;
};

class CSPStateBox {
public:
    // The box's texts, by number: the title, name and value of settings 0 to 4,
    // the next-state text, then four cells for each of branches 0 to 3.
    static constexpr int kTitleCell = 0;
    static constexpr int kNextTextCell = 11;
    static constexpr int kCellCount = 12 + 4 * CSPDiagramGeometry::kBranches;
    static constexpr int SettingNameCell(int setting) { return 1 + 2 * setting; }
    static constexpr int SettingValueCell(int setting) { return 2 + 2 * setting; }
    static constexpr int BranchCell(int branch, SPBranchCell cell) { return 12 + 4 * branch + static_cast<int>(cell); }
    // Where the cell of the box in the row lies.
    static QRect CellRect(const CSPDiagramGeometry& geometry, int row, int cell);

    void SetStateData(CSPStateData* data) { m_data = data; }
    CSPStateData* GetStateData() const { return m_data; }
    // The state index of the bound record; SP_NO_STATE without one.
    int GetStateIndex() const;
    // Every box has all its texts.
    bool IsComplete() const { return true; }

    // Writes the texts from the bound record's parameters, when it has its base
    // parameters; a missing branch parameter leaves its texts as they were. Adds
    // nothing to the error text and returns false in every case.
    bool UpdateTexts(CString& errorText);

    // Shows or hides the plain frame, title, Edit button, settings, next-state
    // text and branch 0; hiding also hides branches 1 to 3. The anchor is left
    // to SetActive.
    void Show(bool show);
    // On a shown box: the anchor (active) or the plain frame. On a hidden box both
    // frames hide and the active flag stays.
    void SetActive(bool active);
    void ShowNextTrigger(bool show);
    void ShowBranch1(bool show);
    void ShowBranch2(bool show);
    void ShowBranch3Trigger(bool show);
    void ShowBranch3Target(bool show);
    void ShowBranch4(bool show);

    bool IsVisible() const { return m_visible; }
    bool IsActive() const { return m_active; }
    bool IsPlainFrameShown() const { return m_plainFrameShown; }
    bool IsAnchorShown() const { return m_anchorShown; }
    bool IsCellShown(int cell) const { return m_shown.at(cell); }
    CString Text(int cell) const { return m_cells.at(cell).GetText(); }
    // The cell as a label of the binding rules.
    ISPControl* Cell(int cell);

private:
    void ShowCells(int first, int count, bool show);
    void ShowBranch(int branch, bool show);

    CSPStateData* m_data = nullptr;
    bool m_active = false;
    bool m_visible = false;
    bool m_plainFrameShown = false;
    bool m_anchorShown = false;
    std::array<CSPTextCell, kCellCount> m_cells;
    std::array<bool, kCellCount> m_shown{};
};
