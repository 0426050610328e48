#pragma once
// A view of the document that follows a parameter's scaling (the signal
// monitor's view implements it; the browser tells it).
class CParameter;

class ISignalScalingView {
public:
    virtual ~ISignalScalingView() = default;
    virtual void UpdateSignalScaling(CParameter* parameter) = 0;
};
