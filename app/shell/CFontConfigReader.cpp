/*
 * Runs FcInit on a worker thread, joined by WaitUntilRead or the destructor, whichever comes
 * first; g_reader leads the static call to it.
 */
#include "CFontConfigReader.h"

#include <fontconfig/fontconfig.h>

namespace {
CFontConfigReader* g_reader = nullptr;
} // namespace

CFontConfigReader::CFontConfigReader() : m_thread([] { FcInit();
 }) { g_reader = this; }

CFontConfigReader::~CFontConfigReader() {
    if (m_thread.joinable()) m_thread.join();
    if (g_reader == this) g_reader = nullptr;
}

void CFontConfigReader::WaitUntilRead() {
    if (g_reader && g_reader->m_thread.joinable()) g_reader->m_thread.join();
}
