// A host's interface driver for the tests: it reads a parameter as twice its
// number and returns the context it was given, and keeps the last write for
// the test to look at. Built once without WriteParameterValue.
#include <cstdint>

namespace {
struct LastWrite {
    std::uint32_t context = 0;
    int parameter = 0;
    float value = 0.0f;
    int count = 0;
} g_lastWrite;
} // namespace

extern "C" __attribute__((visibility("default"))) int ReadParameterValue(std::uint32_t context, int parameter,
                                                                         int* value) {
    *value = parameter * 2;
    return static_cast<int>(context);
}

#ifndef PVN_DRIVER_WITHOUT_WRITE
extern "C" __attribute__((visibility("default"))) int WriteParameterValue(std::uint32_t context, int parameter,
                                                                          float value) {
    g_lastWrite = {context, parameter, value, g_lastWrite.count + 1};
    return 0;
}
#endif

// For the tests: the last write's fields and the number of writes.
extern "C" __attribute__((visibility("default"))) void TestDriverLastWrite(std::uint32_t* context, int* parameter,
                                                                           float* value, int* count) {
    *context = g_lastWrite.context;
    *parameter = g_lastWrite.parameter;
    *value = g_lastWrite.value;
    *count = g_lastWrite.count;
}
