#include "CEditFieldComboStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOption>
#include <algorithm>

CEditFieldComboStyle* CEditFieldComboStyle::Instance() {
    // Gone with the application; a later application makes its own.
    static QPointer<CEditFieldComboStyle> instance;
    if (!instance) {
        instance = new CEditFieldComboStyle;
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

void CEditFieldComboStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    if (control != CC_ComboBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The frame an edit field has; the edit field inside draws the text.
    QStyleOptionFrame frame;
    frame.QStyleOption::operator=(*option);
    frame.lineWidth = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    frame.midLineWidth = 0;
    frame.state |= State_Sunken;
    proxy()->drawPrimitive(PE_FrameLineEdit, &frame, painter, widget);
}

QRect CEditFieldComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                           const QWidget* widget) const {
    if (control != CC_ComboBox) return QProxyStyle::subControlRect(control, option, part, widget);
    switch (part) {
    case SC_ComboBoxArrow: return {};   // no button: a click on the box never opens the list
    case SC_ComboBoxEditField: {
        // The edit field keeps the margin it has on the side away from the
        // button on both sides (the button's side follows the reading direction).
        const QRect frame = QProxyStyle::subControlRect(control, option, SC_ComboBoxFrame, widget);
        QRect field = QProxyStyle::subControlRect(control, option, SC_ComboBoxEditField, widget);
        const int margin = std::min(field.left() - frame.left(), frame.right() - field.right());
        field.setLeft(frame.left() + margin);
        field.setRight(frame.right() - margin);
        return field;
    }
    default: return QProxyStyle::subControlRect(control, option, part, widget);
    }
}
