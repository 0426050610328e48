#pragma once
// Marks a thread whose reads give way to its user: while the stop the thread
// was marked with is asked for, each request of a list's permitted values
// (the value texts and the neighbouring values services) ends before it goes
// out with status kCancelled, so the read of a long list ends between two of
// its requests and whoever waits for the thread waits for at most the request
// on the wire. The mark belongs to the calling thread; Begin and End pair.
#include <stop_token>
#include <utility>

class CGivingWay {
public:
    static void Begin(std::stop_token stop);
    static void End();
    // Whether the calling thread is marked and its stop was asked for.
    static bool Now();

    // The mark for a scope.
    class Scope {
    public:
        explicit Scope(std::stop_token stop) { Begin(std::move(stop)); }
        ~Scope() { End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};
