/*
 * Passes a lost drive on as a posted message, through one lazily built listener.
 */
#include "CDriveLostListener.h"

#include "IRunningProgram.h"

void CDriveLostListener::DriveLost() { IRunningProgram::Get().PostDriveLost(); }

CDriveLostListener* CDriveLostListener::Shared() {
    static CDriveLostListener* listener = new CDriveLostListener;
    return listener;
}
