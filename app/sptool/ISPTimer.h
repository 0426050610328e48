#pragma once
// A repeating window timer as the tool's logic sees it; the widget implements it
// with its own timer, tests with a fake they tick by hand.
class ISPTimer {
public:
    virtual ~ISPTimer() = default;
    virtual void Start(unsigned milliseconds) = 0;
    virtual void Stop() = 0;
};
