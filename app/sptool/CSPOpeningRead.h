#pragma once
// What the sequence programming tool reads from the drive as it opens, each
// parameter once: the structure (with the values) of the programme's groups 84
// and 85 where the drive's tree has not read it yet, and the status parameters
// 01.67 and 01.68 that the status bar and the diagram read, alone where group 01
// was not read (the tool shows nothing else of it); online, the values of 84
// and 85 read before, each group in one block call.
//
// Planned on the user-interface thread (told whether the tool is online); the steps
// may then run on another thread, one at a time, each under the parameter tree
// lock, which the thread only tries for, as the browsers' refresh threads do. The
// reading can be stopped between steps; a step that runs ends first.
#include <atomic>
#include <stop_token>
#include <vector>

#include "CString.h"

class CParameterGroup;
class CTarget;

class CSPOpeningRead {
public:
    enum class StepKind { Structure, Values, StatusAlone };

    CSPOpeningRead(CTarget* target, bool online);

    int StepCount() const { return static_cast<int>(m_steps.size()); }
    StepKind Kind(int step) const { return m_steps.at(static_cast<std::size_t>(step)).kind; }
    // The group the step reads, as the browser names it ("84  SEQUENCE PROG").
    const CString& GroupText(int step) const { return m_steps.at(static_cast<std::size_t>(step)).groupText; }
    // Runs the steps in order until the end or the stop; the number of steps done
    // is counted as they end. False when stopped before the end.
    bool Run(std::stop_token stop);
    int StepsDone() const { return m_done.load(); }

private:
    struct Step {
        CParameterGroup* group;
        StepKind kind;
        CString groupText;
    };
    static void RunStep(const Step& step);

    std::vector<Step> m_steps;
    std::atomic<int> m_done{0};
};
