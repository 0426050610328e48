/*
 * Combines the document's state with the bus's count of failed operations, and polls the result
 * with a timer, calling back only when it differs from the last one seen.
 */
#include "CConnectionPane.h"

#include <QTimer>
#include <utility>

#include "CCommunicationFacade.h"
#include "DriveStatusTexts.h"

namespace {
constexpr int kLookEveryMs = 500;
}   // namespace

CConnectionPane::CConnectionPane(std::function<int()> documentState, std::function<void()> show)
    : m_documentState(std::move(documentState)), m_show(std::move(show)), m_timer(new QTimer(this)) {
    m_timer->setInterval(kLookEveryMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Look(); });
    m_timer->start();
}

int CConnectionPane::ShownState(int documentState, unsigned failedOperations) {
    return documentState == DriveStatusTexts::kOK && failedOperations > 0 ? DriveStatusTexts::kWarning : documentState;
}

int CConnectionPane::Shown(int documentState) const {
    // The bus is asked only when the document says OK, as its count cannot change another state.
    if (documentState != DriveStatusTexts::kOK) return documentState;
    DWORD silentMs = 0;
    return ShownState(documentState, CCommunicationFacade::GetUnansweredOperations(silentMs));
}

void CConnectionPane::Look() {
    const int shown = Shown(m_documentState());
    if (shown == m_shown) return;
    // Stored before the callback, so a Look made from within m_show compares with the new state.
    m_shown = shown;
    m_show();
}
