/*
 * Keeps one stop token per thread, not a depth: a second Begin replaces the first, and one End
 * clears the mark.
 */
#include "CGivingWay.h"

#include <utility>

namespace {
thread_local std::stop_token t_stop;
thread_local bool t_marked = false;
}   // namespace

void CGivingWay::Begin(std::stop_token stop) {
    t_stop = std::move(stop);
    t_marked = true;
}

void CGivingWay::End() {
    t_stop = {};
    t_marked = false;
}

bool CGivingWay::Now() { return t_marked && t_stop.stop_requested(); }
