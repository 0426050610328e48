#pragma once
// A scripted drive holding a whole sequence programme of one shape, whose
// transitions a test sets by state number.
#include <map>
#include <string>

#include "SPStateLayout.h"
#include "SPToolTestSupport.h"

namespace sptest {
// Every parameter of a programme of the shape: the settings and triggers as
// value lists ("NOT SEL", "DI1", ...), the targets as lists whose values are
// state numbers ("0" to "16"), the change delay as a number. 84.98 and 85.10
// are there exactly when the shape has them.
class ProgrammeDrive : public ScriptedDrive {
public:
    ProgrammeDrive(int lastState, int layout) : m_lastState(lastState), m_layout(layout) {
        for (int state = 0; state <= lastState; ++state) {
            const SPStateParameters numbers = SPStateParameterNumbers(state, lastState, layout);
            for (const SPStateField& field : SPStateFields()) {
                const CString& number = numbers.numbers[field.slot];
                if (number.IsEmpty()) continue;
                const int value = std::stoi(number.ToUtf8());
                if (m_parameters.contains(value)) continue;
                m_parameters[value] = !field.valueList ? Add(value)
                                      : IsTarget(field.slot) ? AddList(value, Targets())
                                                             : AddList(value, {L"NOT SEL", L"DI1", L"DI2", L"TIMER"});
            }
        }
        if (lastState == 15 && !m_parameters.contains(8498)) m_parameters[8498] = AddList(8498, {L"NOT SEL", L"DI1"});
        if (layout == SP_LAYOUT_EXTENDED && !m_parameters.contains(8510)) m_parameters[8510] = AddList(8510, {L"NOT SEL", L"DI1"});
    }
    // State numbers count from 1; trigger 1 is "DI1".
    void Next(int state) { Set(Number(state, SP_SLOT_NEXT_TRIGGER), 1); }
    void Branch(int state, int branch, int target) {
        static constexpr SPStateSlot triggers[] = {SP_SLOT_BRANCH1_TRIGGER, SP_SLOT_BRANCH2_TRIGGER,
                                                   SP_SLOT_BRANCH3_TRIGGER, SP_SLOT_BRANCH4_TRIGGER};
        static constexpr SPStateSlot targets[] = {SP_SLOT_BRANCH1_TARGET, SP_SLOT_BRANCH2_TARGET,
                                                  SP_SLOT_BRANCH3_TARGET, SP_SLOT_BRANCH4_TARGET};
        Set(Number(state, triggers[branch - 1]), 1);
        if (target > 0) Set(Number(state, targets[branch - 1]), static_cast<WORD>(target));
    }
    // Any parameter of the drive by its number.
    ScriptedParameter* Find(int number) {
        const CString group = CString::FormatC(L"%d", number / 100);
        for (const auto& child : Group(group.str().c_str())->Children())
            if (auto* parameter = dynamic_cast<ScriptedParameter*>(child.get()); parameter && parameter->GetRegister() == number)
                return parameter;
        return nullptr;
    }
    // The program asks the drive's control state; the drive is remote-controlled.
    bool IsRemote() override { return true; }
    bool IsLocal() override { return false; }

private:
    static bool IsTarget(SPStateSlot slot) { return slot >= SP_SLOT_BRANCH1_TARGET; }
    static std::vector<CString> Targets() {
        std::vector<CString> entries;
        for (int state = 0; state <= 16; ++state) entries.push_back(CString::FormatC(L"%d", state));
        return entries;
    }
    int Number(int state, SPStateSlot slot) const {
        const CString number = SPStateParameterNumbers(state - 1, m_lastState, m_layout).numbers[slot];
        return std::stoi(number.ToUtf8());
    }
    void Set(int number, WORD value) {
        m_parameters.at(number)->SetValue(value, false);
        m_parameters.at(number)->driveValue = value;
    }

    int m_lastState;
    int m_layout;
    std::map<int, ScriptedParameter*> m_parameters;
};

} // namespace sptest
