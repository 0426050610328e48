/*
 * Keeps a nesting depth per thread and derives the kind of that thread's writes from it.
 */
#include "CCommandWord.h"

#include "CStopCommand.h"

namespace {
thread_local int t_openCommands = 0;
}

void CCommandWord::Begin() { ++t_openCommands; }
void CCommandWord::End() {
    // An unmatched End is ignored; a negative depth would swallow the next Begin.
    if (t_openCommands > 0) --t_openCommands;
}
bool CCommandWord::OnThisThread() { return t_openCommands > 0; }

pvn::comm::WriteKind CCommandWord::KindOnThisThread() {
    if (CStopCommand::OnThisThread()) return pvn::comm::WriteKind::kStop;
    return OnThisThread() ? pvn::comm::WriteKind::kCommand : pvn::comm::WriteKind::kValue;
}
