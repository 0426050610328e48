#pragma once
// What a reference step needs of the control panel that owns it: the drive's
// reference, read and written as a raw register value or as text, its limits,
// and whether the panel handles it as text. The step function sees its owner only through this,
// so that it serves every kind of panel without knowing any of them.
#include "CString.h"
#include "WinTypes.h"

class IStepFunctionOwner {
public:
    virtual bool HasTextReference() = 0;
    virtual bool SetsReferenceAsText() = 0;
    // Reads the reference from the drive; false when it cannot be read.
    virtual bool UploadReference() = 0;
    // Writes the held reference to the drive.
    virtual bool DownloadReference() = 0;
    virtual WORD GetReference() = 0;
    virtual bool SetReference(WORD raw) = 0;
    virtual CString GetReferenceStringValue() = 0;
    // The reference the PC gives the drive, as text (a drive whose reference is
    // text): the one the user gave, never the actual value the drive reads back
    // while it ramps. The step's base and what it puts back; empty when it
    // cannot be had.
    virtual CString GetGivenReferenceText() = 0;
    virtual bool SetReferenceStringValue(CString text) = 0;
    virtual int GetReferenceResolution() = 0;
    // The reference's limits in the units shown, and its unit.
    virtual double GetReferenceMax() = 0;
    virtual double GetReferenceMin() = 0;
    virtual CString GetReferenceUnit() = 0;
    // Whether the PC holds the drive's control (its local mode, which a status
    // read that shows the drive out of the PC's control ends). Any thread; a
    // step's end asks it on the step's timer thread. Writes nothing.
    virtual bool HoldsControl() = 0;

protected:
    // Owners are never deleted through this interface.
    ~IStepFunctionOwner() = default;
};
