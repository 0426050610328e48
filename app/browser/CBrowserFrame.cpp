/*
 * Sizes the browser window from the stored column widths and passes title updates on to the active
 * view.
 */
#include "CBrowserFrame.h"

#include "CAppSettings.h"
#include "CBrowserListView.h"
#include "IRunningProgram.h"

CBrowserFrame::CBrowserFrame(CAppSettings* settings, QWidget* parent) : CMDIChildWnd(parent), m_settings(settings) {
    if (!m_settings) {
        m_settings = IRunningProgram::Get().GetSettings();
    }
    setObjectName(QStringLiteral("BrowserFrame"));
}

void CBrowserFrame::showEvent(QShowEvent* event) {
    CMDIChildWnd::showEvent(event);
    // Only the first show sets the width, so a width the user chose later survives hiding and
    // showing again.
    if (m_sized || !m_settings) return;
    m_sized = true;
    resize(m_settings->GetTotalColumnWidth() + kExtraWidth, height());
}

void CBrowserFrame::OnUpdateFrameTitle() {
    if (auto* view = dynamic_cast<CBrowserListView*>(GetActiveView())) view->UpdateCaption();
}
