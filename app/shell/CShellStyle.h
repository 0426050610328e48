#pragma once
// The program's style: the platform's own, except that the extension button
// images of the menu bar and the toolbars are read when first drawn. Qt reads
// them anew for each bar as it is made, though they show only when a bar is too
// narrow for its items; at start-up that is a good part of making the window.
#include <QProxyStyle>

class CShellStyle : public QProxyStyle {
public:
    // Around the style Qt would choose itself (the -style option included).
    CShellStyle() = default;
    // Around a given style, which it then owns.
    explicit CShellStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
