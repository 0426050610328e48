#pragma once
// Numbers of the sequence programming tool's texts in the language libraries
// (resources/*/SPTool.inc; a few shared ones in other tables).
#include "WinTypes.h"

namespace sptext {
constexpr UINT kInvalidUnsigned8 = 142;       // REPLACE_PARAM, REPLACE_VALUE
constexpr UINT kNoDrivesFound = 236;
constexpr UINT kUploadingParameters = 244;
constexpr UINT kDownloadingParameters = 245;
constexpr UINT kValueListNotFound = 391;      // REPLACE = number text
constexpr UINT kInvalidValue = 411;           // REPLACE = group and parameter index
constexpr UINT kParameterNotFound = 415;      // REPLACE = number text
constexpr UINT kInvalidSigned16 = 17000;      // REPLACE_PARAM, REPLACE_VALUE
constexpr UINT kInvalidUnsigned16 = 17001;    // REPLACE_PARAM, REPLACE_VALUE
constexpr UINT kUnknownDataType = 17002;
constexpr UINT kGroupUploadFailed = 17003;    // REPLACE = group name
constexpr UINT kFirstFieldLabel = 17010;      // 17010-17023: the labels of a state's fields
constexpr UINT kStatusLabel = 17030;          // "SP Status:"
constexpr UINT kNoValueText = 17031;          // "N/A"
} // namespace sptext
