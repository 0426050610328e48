/*
 * Builds the difference table between a document's parameter set and another one. CompareSets
 * walks the document's groups, looks up each group's partner, and lets ValuesEqual decide which
 * parameters become rows. The walk is driven by the document alone, so what exists only in the
 * other set gets no row. Both sides are read through the caller's children function, and nothing
 * is kept between calls.
 */
#include "ParameterComparison.h"

#include "AppTexts.h"
#include "CParameter.h"
#include "CParameterGroup.h"

namespace comparison {

namespace {
constexpr UINT kName = 151, kBrowser = 179, kOther = 180, kGroup = 13107, kNotAvailable = 13108;
constexpr int kSignal = 2;

CParameterSet* MatchingGroup(CParameterSet* other, const CParameterSet& group, const GroupChildren& children) {
    const CParameterSetList* candidates = children(other);
    if (!candidates) return nullptr;
    for (const auto& candidate : *candidates)
        if (candidate->GetIndex() == group.GetIndex()) return candidate.get();
    return nullptr;
}

CParameter* Counterpart(CParameterSet* group, WORD reg) {
    // A set that is no parameter group gives null, as does an unknown register; the caller then
    // shows the not-available text.
    auto* parameterGroup = dynamic_cast<CParameterGroup*>(group);
    return parameterGroup ? dynamic_cast<CParameter*>(parameterGroup->FindChild(reg)) : nullptr;
}
} // namespace

CompareTexts LoadedTexts() {
    return {AppTexts::Load(kName), AppTexts::Load(kBrowser), AppTexts::Load(kOther), AppTexts::Load(kGroup),
            AppTexts::Load(kNotAvailable)};
}

bool ValuesEqual(CParameter& document, CParameter* other) {
    if (!other) return false;
    // Drive dependence is settled before any value is read: one dependent side alone makes a
    // difference, two count as equal.
    if (document.IsDriveDependent() || other->IsDriveDependent())
        return document.IsDriveDependent() && other->IsDriveDependent();
    if (document.GetRegister() != other->GetRegister()) return false;
    // The document's parameter picks the width for both sides.
    const bool same = document.IsLargeDrive() ? document.GetDWValue() == other->GetDWValue()
                                              : document.GetValue() == other->GetValue();
    if (same) return true;
    // Reached only with equal registers and unequal values, so a signal missing from the other set
    // still counts as different.
    return document.GetType() == kSignal || other->GetType() == kSignal;
}

CString RowName(CParameter& parameter) {
    const CString index =
        parameter.IsLargeDrive() || parameter.IsSAPDrive() ? parameter.GetFQParameterIndex() : parameter.GetIndex();
    return index + L" " + parameter.GetName();
}

CompareRows CompareSets(CParameterSet* document, CParameterSet* other, const GroupChildren& children,
                        const CompareTexts& texts) {
    CompareRows rows{{texts.nameHeading, texts.browserHeading, texts.otherHeading}};
    // The header row is already in place, so a missing set yields a table of one row.
    if (!document || !other) return rows;
    const CParameterSetList* groups = children(document);
    if (!groups) return rows;
    for (const auto& group : *groups) {
        CParameterSet* matched = MatchingGroup(other, *group, children);
        if (!matched) {
            // One row stands for the whole missing group; its parameters are not listed.
            rows.push_back({group->GetIndex() + L" " + group->GetName(), texts.group, texts.notAvailable});
            continue;
        }
        const CParameterSetList* parameters = children(group.get());
        // Called for its effect, not its result: the matched group's children must exist before
        // Counterpart searches them.
        children(matched);
        if (!parameters) continue;
        for (const auto& child : *parameters) {
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (!parameter) continue;
            CParameter* counterpart = Counterpart(matched, parameter->GetRegister());
            if (ValuesEqual(*parameter, counterpart)) continue;
            rows.push_back({RowName(*parameter),
                            parameter->IsDriveDependent() ? texts.notAvailable : parameter->GetStringValue(),
                            !counterpart || counterpart->IsDriveDependent() ? texts.notAvailable
                                                                             : counterpart->GetStringValue()});
        }
    }
    return rows;
}

} // namespace comparison
