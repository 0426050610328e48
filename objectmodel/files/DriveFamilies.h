#pragma once
// The drive models that rules of the program name, each rule stated once here:
// the HVAC model that lives on MVR876's files, the models whose parameter files
// are UTF-16 text, and the definition files a SAP drive's parameter document
// takes its wizard from. Constants only, for any thread.
namespace drivefamilies {

// The HVAC model has no definition file or folder of its own: the New Parameter
// Document dialog offers it with MVR876's definition file, and its parameter
// files lie in MVR876's folder with "HVAC" as their application field.
inline constexpr const wchar_t* kHvacModel = L"MVK876";
inline constexpr const wchar_t* kHvacHostModel = L"MVR876";
inline constexpr const wchar_t* kHvacDefinitionFile = L"MVR876.ini";

// The models whose parameter files are written as UTF-16 text (besides any drive
// whose drive texts are UTF-16).
inline constexpr const wchar_t* kUnicodeParameterFileModels[] = {L"MVR936", L"GVR936", L"GVR876"};

// The definition files in the working folder whose Wizard/Default a SAP drive's
// parameter document takes: one for the DC drives 876 and 936
// (CDriveInfo::IsGVR936OrGVR876), one for a document whose lower-case file name
// holds kHvacDocumentMark, one for any other.
inline constexpr const wchar_t* kDcWizardFile = L"GVR936.ini";
inline constexpr const wchar_t* kHvacWizardFile = L"MVK876.INI";
inline constexpr const wchar_t* kSapWizardFile = L"MVR876.INI";
inline constexpr const wchar_t* kHvacDocumentMark = L"hvac";

} // namespace drivefamilies
