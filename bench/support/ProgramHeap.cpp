// Every benchmark program runs under the heap the program sets up (pvn::SetUpHeap),
// set before its main, as the program's main sets it first, and before any
// thread starts. pvn_add_bench compiles this into each benchmark program.
#include "HeapSetup.h"

namespace {

const bool kHeapSetUp = [] {
    pvn::SetUpHeap();
    return true;
}();

} // namespace
