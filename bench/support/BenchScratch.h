#pragma once
// What several benchmarks measure with or against: a scratch folder of the
// run's own, the process's resident memory, and the wire time of a block read.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

// A folder of this run's own (the name and the process id), removed when the
// run ends.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("pvn_bench_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

// The process's resident memory in bytes.
inline double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Wire time of one block read of n registers among others: request (8
// characters), answer (5 + 2n characters) and the two 3.5-character gaps the line
// keeps silent, before the answer and before the next request, as the transport
// and the bus benchmark count them; 10 bits a character.
inline double WireSeconds(int registers, unsigned long baud) {
    return (8 + 5 + 2.0 * registers + 2 * 3.5) * 10.0 / baud;
}

} // namespace bench
