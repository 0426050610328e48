#pragma once
// The look of an editable combo box that serves as an edit field: the box's
// frame without the drop-down button, the edit field over the whole box. One
// instance, owned by the application, serves every such box. A style set on
// the box alone: a style sheet would also style the box's inner widgets, and
// the style sheet machinery keeps what it worked out for those past their end,
// a little more with every box made.
#include <QProxyStyle>

class CEditFieldComboStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The application's instance, made on first use.
    static CEditFieldComboStyle* Instance();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;

private:
    CEditFieldComboStyle() = default;
};
