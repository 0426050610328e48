#include "CValueEditList.h"

#include "WizardQt.h"

namespace {
// The box is this much taller than the cell it covers, so its frame does not
// clip the text. A list opens its entries in a popup of its own.
constexpr int kExtraHeight = 5;
} // namespace

CValueEditList::CValueEditList(QWidget* parent) : QComboBox(parent), m_font("Arial", 8) {
    setObjectName("valueEditor");
    setInsertPolicy(QComboBox::NoInsert);
    hide();
}

bool CValueEditList::CreateBox(const QRect& rect, QWidget* parent, bool editable) {
    if (!parent) return false;
    setParent(parent);
    setEditable(editable);
    setGeometry(rect);
    hide();
    return true;
}

void CValueEditList::Initialize() {
    hide();
    setFont(m_font);
}

void CValueEditList::ShowAt(const CString& text, QRect rect, const CStringArray* values) {
    rect.setBottom(rect.bottom() + kExtraHeight);
    setEditable(values == nullptr);
    if (isEditable()) setInsertPolicy(QComboBox::NoInsert);
    setGeometry(rect);
    setFont(m_font);
    clear();
    if (!values) {
        addItem(ToQString(text));
        setCurrentIndex(0);
        return;
    }
    for (const CString& entry : *values) addItem(ToQString(entry));
    setCurrentIndex(findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CValueEditList::ShowAndFocus() {
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void CValueEditList::HideAndReturnFocus() {
    hide();
    if (QWidget* page = parentWidget()) {
        page->activateWindow();
        page->setFocus(Qt::OtherFocusReason);
        page->repaint();
    }
}

CString CValueEditList::GetText() const { return ToCString(currentText()); }
