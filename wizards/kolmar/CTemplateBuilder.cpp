/*
 * Collects the controls of a dialog layout in one template, which Build then copies out. The
 * methods for single controls all end in Add, which appends to the list, so the order of the calls
 * is the child order of the dialog. Each returns the builder, so calls can be chained; Group works
 * on whatever was added last. ValueRow, ValueRows and PageButtons work out positions and then use
 * the same single-control methods.
 */
#include "CTemplateBuilder.h"

namespace pvn::kolmar {

namespace {
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kUnitGap = 4;
constexpr int kTextDrop = 2;
} // namespace

CTemplateBuilder::CTemplateBuilder(int templateId, int width, int height) : m_template{templateId, width, height, {}} {}

CTemplateBuilder& CTemplateBuilder::Add(ControlKind kind, int id, const char* name, int x, int y, int width,
                                        int height) {
    m_template.controls.push_back({kind, id, name, x, y, width, height, false});
    return *this;
}

CTemplateBuilder& CTemplateBuilder::Label(const char* name, int x, int y, int width, int height) {
    // Texts known by name all share kIdStatic, so an id search cannot tell them apart; a text that
    // code must change needs the overload with an id.
    return Add(ControlKind::kLabel, kIdStatic, name, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Label(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kLabel, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Centred(const char* name, int x, int y, int width, int height) {
    return Add(ControlKind::kCentredLabel, kIdStatic, name, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Centred(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kCentredLabel, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Frame(const char* name, int x, int y, int width, int height) {
    return Add(ControlKind::kFrame, kIdStatic, name, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Edit(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kEdit, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::ReadOnly(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kReadOnlyEdit, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Button(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kButton, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Check(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kCheckBox, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Radio(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kRadioButton, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::Radio(const char* name, int x, int y, int width, int height) {
    return Add(ControlKind::kRadioButton, kIdStatic, name, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::List(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kDropDownList, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::ScrollBar(int id, int x, int y, int width, int height) {
    return Add(ControlKind::kHorizontalScrollBar, id, nullptr, x, y, width, height);
}

CTemplateBuilder& CTemplateBuilder::ValueRow(const Columns& columns, int y, const ValueRowText& row) {
    Label(row.label, columns.labelX, y + kTextDrop, columns.labelWidth);
    if (columns.readOnly) ReadOnly(row.id, columns.fieldX, y, columns.fieldWidth);
    else Edit(row.id, columns.fieldX, y, columns.fieldWidth);
    // With fieldX 100 and fieldWidth 40 the unit starts at 144. The unit is added last, so a Group
    // call after a row marks the unit, not the field.
    return Label(row.unit, columns.fieldX + columns.fieldWidth + kUnitGap, y + kTextDrop, columns.unitWidth);
}

CTemplateBuilder& CTemplateBuilder::ValueRows(const Columns& columns, int y, int step,
                                              std::initializer_list<ValueRowText> rows) {
    // With y 20 and step 16, three rows stand at 20, 36 and 52; an empty list adds nothing.
    for (const ValueRowText& row : rows) {
        ValueRow(columns, y, row);
        y += step;
    }
    return *this;
}

CTemplateBuilder& CTemplateBuilder::Group() {
    // On an empty list back() would be undefined, so Group then does nothing.
    if (!m_template.controls.empty()) m_template.controls.back().groupStart = true;
    return *this;
}

CTemplateBuilder& CTemplateBuilder::PageButtons(bool back, bool apply) {
    // The positions are worked out from the right edge leftwards. On a 320 x 250 page y is 229;
    // without Apply, Cancel is at 263, Next at 205 and Back at 155, and with Apply at 263 these
    // three move 54 left, to 209, 151 and 101.
    const int y = m_template.height - kMargin - kButtonHeight;
    Button(kIdHelp, kMargin, y, kButtonWidth, kButtonHeight).Group();
    int x = m_template.width - kMargin - kButtonWidth;
    const int applyX = apply ? x : 0;
    if (apply) x -= kButtonWidth + kButtonGap;
    const int cancelX = x;
    // Cancel stands a double gap from Next, while Back below touches Next without a gap so that
    // the two read as a pair.
    x -= kButtonWidth + kButtonGap * 2;
    const int nextX = x;
    x -= kButtonWidth;
    // The buttons are added from left to right, unlike the calculation, because the order of
    // adding is the child order. Without Back its place stays empty and Next does not move.
    if (back) Button(kIdBack, x, y, kButtonWidth, kButtonHeight);
    Add(ControlKind::kDefaultButton, kIdOk, nullptr, nextX, y, kButtonWidth, kButtonHeight);
    Button(kIdCancel, cancelX, y, kButtonWidth, kButtonHeight);
    if (apply) Button(kIdApply, applyX, y, kButtonWidth, kButtonHeight);
    return *this;
}

} // namespace pvn::kolmar
