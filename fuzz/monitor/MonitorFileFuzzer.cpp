// Reads any bytes as a monitor document into two monitors. What loads must save,
// and the saved document must load again to the very same settings and samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CDriveMonitor.h"
#include "CMonitorData.h"
#include "CMonitorFile.h"
#include "FuzzSupport.h"

namespace {
constexpr int kMonitors = 2;

// Owns the monitors of one load. List() hands out bare pointers in slot order, which stay valid
// only while this object lives and until Load puts new monitors in the slots.
struct Loaded {
    std::unique_ptr<CDriveMonitor> monitors[kMonitors];
    std::vector<IMonitorBlock*> List() const { return {monitors[0].get(), monitors[1].get()}; }
};

// Fills both slots with new monitors before reading, so nothing from an earlier load can hide a
// setting the file failed to restore.
bool Load(const CString& path, Loaded& loaded) {
    for (auto& monitor : loaded.monitors) monitor = std::make_unique<CDriveMonitor>();
    CMonitorFile file;
    file.SetFileName(path);
    const bool ok = file.Load(loaded.List());
    // Success exactly when there is no error text.
    pvnfuzz::Check(ok == file.GetErrorMessage().IsEmpty());
    return ok;
}

// Flattens the samples, oldest first, into time and value pairs: two samples give t0, v0, t1, v1.
// Value and time have separate cursors that must step together, and the walk ends as soon as
// either returns null.
std::vector<double> Samples(CDriveMonitor& monitor) {
    std::vector<double> samples;
    CMonitorData* data = monitor.GetMonitorData();
    const double* value = data->GetOldestValue();
    const double* time = data->GetOldestTime();
    while (value && time) {
        samples.push_back(*time);
        samples.push_back(*value);
        value = data->GetNextValue();
        time = data->GetNextTime();
    }
    return samples;
}

// Not symmetric: a is the monitor that was saved and b the one read back. With group 5 and index 0
// in a, the address in b is not compared at all. Doubles are compared exactly, without a
// tolerance.
bool SameMonitor(CDriveMonitor& a, CDriveMonitor& b) {
    WORD groupA = 0, indexA = 0, groupB = 0, indexB = 0;
    a.GetLargeDriveParameter(groupA, indexA);
    b.GetLargeDriveParameter(groupB, indexB);
    return a.GetMonitorIndex() == b.GetMonitorIndex() && a.GetMonitorName() == b.GetMonitorName() &&
           a.GetMonitorInterval() == b.GetMonitorInterval() && a.GetMonitorMaxValue() == b.GetMonitorMaxValue() &&
           a.GetMonitorMinValue() == b.GetMonitorMinValue() && a.GetMonitorRegister() == b.GetMonitorRegister() &&
           a.GetMonitorResolution() == b.GetMonitorResolution() && a.GetDataType() == b.GetDataType() &&
           a.GetMonitorScale() == b.GetMonitorScale() && a.GetSampleCount() == b.GetSampleCount() &&
           // A panel-link address is written only when group and index are both set.
           (groupA == 0 || indexA == 0 || (groupA == groupB && indexA == indexB)) && Samples(a) == Samples(b);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString in = pvnfuzz::ScratchFile("in.pvm");
    const CString out = pvnfuzz::ScratchFile("out.pvm");
    pvnfuzz::WriteScratch(in, data, size);

    CMonitorFile counter;
    // Counting runs on the raw input with its own object, before it is known whether the file
    // loads, so it must cope with malformed documents too.
    pvnfuzz::Check(counter.CountMonitors(in) >= 0);
    Loaded first;
    // A refused document is a valid outcome and skips the round trip; Load has already checked
    // that an error text came with it.
    if (Load(in, first)) {
        for (IMonitorBlock* monitor : first.List())
            pvnfuzz::Check(monitor->GetSampleCount() >= 1 && monitor->GetSampleCount() <= long(CMonitorFile::kMaxSampleAmount));
        CMonitorFile file;
        file.SetFileName(out);
        pvnfuzz::Check(file.Save(first.List()));
        Loaded second;
        pvnfuzz::Check(Load(out, second));
        for (int i = 0; i < kMonitors; ++i) pvnfuzz::Check(SameMonitor(*first.monitors[i], *second.monitors[i]));
    }
    pvnfuzz::ClearErrors();
    return 0;
}
