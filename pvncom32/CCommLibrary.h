#pragma once
// The library's one bus and the services over it, shared by the facade's
// operations (register access here; the panel-link and service-object calls
// reach the same bus, lock and transport through it).
#include <atomic>

#include "CBusScanner.h"
#include "CRegisterTransfer.h"
#include "CSerialBus.h"
#include "LanguageLibrary.h"

class CCommLibrary {
public:
    static CCommLibrary& Instance();

    CSerialBus& Bus() { return m_bus; }
    CRegisterTransfer& Registers() { return m_registers; }
    CBusScanner& Scanner() { return m_scanner; }
    pvn::ResourceHandle Language() const { return m_language.load(); }
    void SetLanguage(pvn::ResourceHandle handle) { m_language = handle; }

private:
    CCommLibrary() = default;

    CSerialBus m_bus;
    CRegisterTransfer m_registers{m_bus};
    CBusScanner m_scanner{m_bus};
    std::atomic<pvn::ResourceHandle> m_language{nullptr};
};
