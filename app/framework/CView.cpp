/*
 * Takes a view off its document's list on destruction; the default handlers do little.
 */
#include "CView.h"

#include "CDocument.h"

CView::~CView() {
    if (m_document) m_document->RemoveView(this);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void CView::OnUpdate(CView*, long) {}

void CView::OnActivateView(bool) {}
