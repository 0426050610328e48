/*
 * A centred label that takes its text at the initial update; without a document none is set.
 */
#include "CDriveView.h"

#include "CDocument.h"
#include "QtText.h"

CDriveView::CDriveView(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(320, 200);
}

void CDriveView::OnInitialUpdate() {
    if (const CDocument* document = GetDocument()) setText(ToQString(document->GetTitle()));
}
