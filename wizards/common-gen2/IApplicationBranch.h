#pragma once
// The page whose macro choice routes the guided run behind it. When the guided
// run is chosen again, the sheet links it afresh and asks this page to route it
// again for the macro it has in force, so the run goes on past the page.
class IApplicationBranch {
public:
    virtual ~IApplicationBranch() = default;
    // Routes the guided run for the macro in force; nothing before a macro was taken.
    virtual void ReapplyApplicationBranch() = 0;
};
