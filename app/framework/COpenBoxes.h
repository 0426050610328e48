#pragma once
// The boxes the program shows keep the order they opened in, in front of the
// windows they open over: a box opened while another is up lies over it, and
// a window that raises itself again and again (the reconnection's) raises the
// boxes after it, each in turn, the box opened last on top; a modal box, which
// the user must answer first, lies over every box without a modality.
//
// User-interface thread only.
#include <vector>

class QWidget;

class COpenBoxes {
public:
    // The box opens now: it comes after every box opened before it.
    static void Opened(QWidget& box);
    // The open boxes, the lowest first: those shown without a modality before
    // the modal ones, each kind in the order they opened, the modal box that
    // holds the input last.
    static std::vector<QWidget*> InOrder();
    // Raises the open boxes in that order.
    static void RaiseAll();
};
