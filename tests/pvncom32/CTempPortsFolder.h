#pragma once
// A ports folder of its own for one test: created empty, named in PVN2_PORTS
// while the test runs, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

class CTempPortsFolder {
public:
    CTempPortsFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pvnports-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
        setenv("PVN2_PORTS", m_path.c_str(), 1);
    }
    ~CTempPortsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        unsetenv("PVN2_PORTS");
    }
    CTempPortsFolder(const CTempPortsFolder&) = delete;
    CTempPortsFolder& operator=(const CTempPortsFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
