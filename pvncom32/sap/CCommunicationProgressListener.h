#pragma once
// Told about the progress of a mass-storage file transfer, on the caller's thread,
// from within the transfer.
class CCommunicationProgressListener {
public:
    virtual ~CCommunicationProgressListener() = default;
    // One more block moved (the argument is the number of blocks done). false
    // asks the transfer to stop: it then ends with 0xFFFE.
    virtual bool StepIt(int blocksDone) = 0;
    // Called once before the first block: the range of the steps.
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
};
