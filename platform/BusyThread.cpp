/*
 * Keeps one handler per thread in a thread-local variable; nested Scope objects swap it in and put
 * the former one back, and Pause calls it.
 */
#include "BusyThread.h"

#include <utility>

namespace pvn {
namespace {
thread_local BusyThread::Handler t_handler;
thread_local bool t_pausing = false;
}   // namespace

BusyThread::Scope::Scope(Handler handler) : m_previous(std::exchange(t_handler, std::move(handler))) {}

BusyThread::Scope::~Scope() { t_handler = std::move(m_previous); }

void BusyThread::Pause() {
    if (!t_handler || t_pausing) return;
    struct Pausing {
        Pausing() { t_pausing = true; }
        // Clears the flag even when the handler throws.
        ~Pausing() { t_pausing = false; }
    } pausing;
    t_handler();
}

}   // namespace pvn
