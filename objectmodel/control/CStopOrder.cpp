/*
 * Runs the stored send while a StopCommand object is alive.
 */
#include "CStopOrder.h"

#include "CCommunicationFacade.h"

WORD CStopOrder::Send() const {
    if (!m_send) return kNothingToSend;
    const CCommunicationFacade::StopCommand onTheWire;
    return m_send();
}
