#pragma once
// The window of a drive document until its browser, monitor or sequence
// programming view takes its place in the document templates: the document's
// title on an empty page.
#include <QLabel>

#include "CView.h"

class CDriveView : public QLabel, public CView {
    Q_OBJECT
public:
    explicit CDriveView(QWidget* parent = nullptr);
    QWidget* GetWidget() override { return this; }
    void OnInitialUpdate() override;
};
