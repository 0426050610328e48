#pragma once
// What a running print job knows about its document: the dialog it showed, the
// current page number (1 on the first page) and the drawing rectangle.
#include "GPrintDialog.h"
#include "GRect.h"

struct GPrintInfo {
    GPrintDialog m_dialog;
    int m_nCurPage = 1;
    GRect m_rectDraw;
};
