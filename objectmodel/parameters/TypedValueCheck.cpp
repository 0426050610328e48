#include "TypedValueCheck.h"

#include "CParameter.h"
#include "CTarget.h"

namespace valuetext {

namespace {
// The parameter reads a text that is no number itself: a time, a hexadecimal
// value, a large drive's pointer or bits. A large drive's numbers (a float, a
// whole number) are numbers as any other.
bool ReadsItsOwnText(CParameter& parameter) {
    const int type = parameter.GetType();
    if (type == CParameter::kHexadecimalInput || type == CParameter::kTime || type == CParameter::kTimeSignal)
        return true;
    if (!parameter.IsLargeDrive()) return false;
    const int dataType = parameter.GetDataType();
    return dataType != CParameter::kFloat && dataType != CParameter::kPanelSigned16 &&
           dataType != CParameter::kSigned24 && dataType != CParameter::kUnsigned32;
}

// Data types that take a number without limits of their own: a range of
// their own bounds it, or any number goes.
bool IsSettableWithoutLimits(int dataType) {
    constexpr int kUnsigned8 = 1;
    return dataType == kUnsigned8 || dataType == CParameter::kSigned16 || dataType == CParameter::kVString ||
           dataType == CParameter::kUnsigned16;
}
}   // namespace

TypedCheck CheckTyped(CParameter& parameter, const CString& text) {
    const std::optional<double> number = ReadTypedNumber(text);
    if (!number) return {ReadsItsOwnText(parameter) ? TypedVerdict::OwnReading : TypedVerdict::NotANumber, 0.0};
    const bool noLimits = parameter.GetMinValue() == 0.0 && parameter.GetMaxValue() == 0.0;
    if (noLimits && !parameter.IsLargeDrive() && !IsSettableWithoutLimits(parameter.GetDataType()))
        return {TypedVerdict::NotSettable, *number};
    return CheckNumber(*number, parameter.GetTypedRange());
}

TypedRange ReferenceRange(CTarget& drive) {
    return ReferenceRange(drive.GetReferenceMin(), drive.GetReferenceMax(), drive.GetReferenceResolution(),
                          drive.GetReferenceUnit(), drive.IsLargeDrive() || drive.IsSAPDrive());
}

std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text, const RefusalWords& words,
                                    const CString& name) {
    const TypedCheck check = CheckTyped(parameter, text);
    if (check.IsTaken()) return std::nullopt;
    return RefusalText(words, check, name, text, parameter.GetTypedRange());
}

std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text) {
    return TypedRefusal(parameter, text, LibraryRefusalWords(), parameter.GetShownName());
}

}   // namespace valuetext
