/*
 * Stamps each opened box with a rising number kept as a widget property, and works out the order
 * afresh from Qt's top-level windows on each request, so it keeps no list of its own. A window
 * that never went through Opened is left out, unless it is the active modal one.
 */
#include "COpenBoxes.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "UiThread.h"

namespace {
// The property that carries a box's turn: the boxes that opened before it took the lower ones.
constexpr const char* kTurn = "pvnBoxOpened";
qulonglong s_lastTurn = 0;

bool IsModal(const QWidget& box) { return box.windowModality() != Qt::NonModal; }
}   // namespace

void COpenBoxes::Opened(QWidget& box) {
    PVN_CHECK_UI_THREAD();
    box.setProperty(kTurn, ++s_lastTurn);
}

std::vector<QWidget*> COpenBoxes::InOrder() {
    PVN_CHECK_UI_THREAD();
    std::vector<QWidget*> boxes;
    QWidget* holding = QApplication::activeModalWidget();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != holding && window->property(kTurn).isValid()) boxes.push_back(window);
    std::sort(boxes.begin(), boxes.end(), [](const QWidget* a, const QWidget* b) {
        // With turns 1 (modal), 2 and 3 (both without a modality), the order is 2, 3, 1.
        if (IsModal(*a) != IsModal(*b)) return !IsModal(*a);
        return a->property(kTurn).toULongLong() < b->property(kTurn).toULongLong();
    });
    if (holding && holding->isVisible()) boxes.push_back(holding);
    return boxes;
}

void COpenBoxes::RaiseAll() {
    for (QWidget* box : InOrder()) box->raise();
}
