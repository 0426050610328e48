#pragma once
// Writes a dialog layout (CDialogTemplate) control by control in child order,
// in dialog units, the way a dialog resource is written.
#include <initializer_list>

#include "CDialogTemplate.h"

namespace pvn::kolmar {

class CTemplateBuilder {
public:
    // The columns of a run of value rows: label, field and, 4 units right of the
    // field, the unit.
    struct Columns {
        int labelX, labelWidth, fieldX, fieldWidth, unitWidth;
        bool readOnly = false;
    };
    // The texts and the field of one value row.
    struct ValueRowText {
        const char* label;
        int id;
        const char* unit;
    };

    CTemplateBuilder(int templateId, int width, int height);

    // Static texts known by their name, or by an id.
    CTemplateBuilder& Label(const char* name, int x, int y, int width, int height = 8);
    CTemplateBuilder& Label(int id, int x, int y, int width, int height = 8);
    CTemplateBuilder& Centred(const char* name, int x, int y, int width, int height);
    CTemplateBuilder& Centred(int id, int x, int y, int width, int height);
    CTemplateBuilder& Frame(const char* name, int x, int y, int width, int height);
    CTemplateBuilder& Edit(int id, int x, int y, int width, int height = 12);
    CTemplateBuilder& ReadOnly(int id, int x, int y, int width, int height = 12);
    CTemplateBuilder& Button(int id, int x, int y, int width, int height = 14);
    CTemplateBuilder& Check(int id, int x, int y, int width, int height = 10);
    // The first button of a radio group has the group's id; the others may have
    // none and are then known by their name.
    CTemplateBuilder& Radio(int id, int x, int y, int width, int height = 10);
    CTemplateBuilder& Radio(const char* name, int x, int y, int width, int height = 10);
    CTemplateBuilder& List(int id, int x, int y, int width, int height = 12);
    CTemplateBuilder& ScrollBar(int id, int x, int y, int width, int height = 10);
    // A value row at y: label, field (an edit, or read-only) and unit, the two
    // texts 2 units lower so that they line up with the field's text.
    CTemplateBuilder& ValueRow(const Columns& columns, int y, const ValueRowText& row);
    // Value rows from y down, step units apart.
    CTemplateBuilder& ValueRows(const Columns& columns, int y, int step, std::initializer_list<ValueRowText> rows);
    // The control added last starts a group.
    CTemplateBuilder& Group();
    // The page buttons along the bottom: "Help" on the left (it starts a group),
    // then "< Back", "Next >" (the default button), "Cancel" and "Apply" on the
    // right; Back and Apply only where the page has them.
    CTemplateBuilder& PageButtons(bool back, bool apply);

    CDialogTemplate Build() const { return m_template; }

private:
    CTemplateBuilder& Add(ControlKind kind, int id, const char* name, int x, int y, int width, int height);

    CDialogTemplate m_template;
};

} // namespace pvn::kolmar
