#pragma once
// Names of the parameter files that some drive models keep in a folder of their
// own instead of listing versions in their definition file. A name carries six
// fields joined by "_":
//   version_localization_mainsvoltage_controlmode_application_language.par
// The New Parameter Document dialog composes one field by field; a field not
// chosen yet stands as "*", so the name is also the folder's search pattern.
#include "CString.h"

namespace parfilenames {

// The choices of the five fields the user picks; empty means not chosen.
struct FieldChoice {
    CString version;
    CString localization;
    CString mainsVoltage;
    CString controlMode;
    CString language;
};

// The fifth field: "HVAC" for the HVAC model MVK876, "Industrial" for all others.
CString ApplicationWord(const CString& modelName);
// The folder below the working directory that holds a model's files, with its
// separator: the HVAC model shares "MVR876/" with MVR876 (the definition file
// names either); any other model has the folder of its own name.
CString ModelDirectory(const CString& definitionFile, const CString& modelName);
// The pattern before any choice: every field "*" but the application's.
CString FirstFilter(const CString& modelName);
// The name of the choices. A control mode that reads, in lower case, as one of
// the two texts the folder's "Vector" files are offered as (speed, torque)
// becomes "Vector" again.
CString BuildFileName(const FieldChoice& choice, const CString& application, const CString& speedText,
                      const CString& torqueText);
// A name without "*" is a complete choice.
bool IsComplete(const CString& name);

} // namespace parfilenames
