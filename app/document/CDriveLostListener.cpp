#include "CDriveLostListener.h"

#include "IRunningProgram.h"

void CDriveLostListener::DriveLost() { IRunningProgram::Get().PostDriveLost(); }
