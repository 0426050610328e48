/*
 * Cross-casts the current CWinApp; null when it lacks this interface.
 */
#include "IShellApp.h"

#include "CWinApp.h"

IShellApp* IShellApp::Get() { return dynamic_cast<IShellApp*>(CWinApp::Current()); }
