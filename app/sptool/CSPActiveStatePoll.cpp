#include "CSPActiveStatePoll.h"

#include <utility>

#include "CParameter.h"
#include "CPostTarget.h"

CSPActiveStatePoll::CSPActiveStatePoll(QObject* receiver, ResultHandler handler)
    : m_handler(std::move(handler)), m_post(CPostTarget::Make(receiver)) {}

CSPActiveStatePoll::~CSPActiveStatePoll() { Stop(); }

bool CSPActiveStatePoll::Request(CParameter* parameter) {
    if (m_reading || m_stopped || !parameter) return false;
    if (!m_thread.joinable()) m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    {
        std::lock_guard lock(m_mutex);
        m_request = parameter;
    }
    m_reading = true;
    m_wake.notify_one();
    return true;
}

void CSPActiveStatePoll::Stop() {
    m_stopped = true;
    m_post->Detach();
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_wake.notify_one();
        m_thread.join();
    }
    m_reading = false;
}

void CSPActiveStatePoll::Run(std::stop_token stop) {
    while (true) {
        CParameter* parameter = nullptr;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_request != nullptr; })) return;
            parameter = std::exchange(m_request, nullptr);
        }
        const bool read = parameter->DoUpload() != 0;
        const WORD value = parameter->GetValue();
        m_post->Post([this, read, value] { Deliver(read, value); });
    }
}

void CSPActiveStatePoll::Deliver(bool read, WORD value) {
    if (m_stopped) return;
    m_reading = false;
    if (m_handler) m_handler(read, value);
}
