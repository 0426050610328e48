#pragma once
// A Stop to be sent again later, on any thread, without the panel it came
// from: the stop command word the panel built and where it goes (a register,
// a panel-link value, a SAP drive's reference message), as plain values. The
// reconnection sends it on every attempt while the user's Stop stands: the
// panel's drive may be replaced or freed meanwhile, the order stays whole.
// Sent inside the communication library's Stop, so that nothing the bus
// believes of the drive keeps it off the wire.
#include <functional>

#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CStopOrder {
public:
    // The communication status of an order without anything to send.
    static constexpr WORD kNothingToSend = 0xFFFF;

    CStopOrder() = default;
    explicit CStopOrder(std::function<WORD()> send) : m_send(std::move(send)) {}

    bool IsEmpty() const { return !m_send; }
    // Sends the stop command; the communication status (0: the drive answered).
    WORD Send() const;

private:
    std::function<WORD()> m_send;
};
