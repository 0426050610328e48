/*
 * Checks how COM numbers are mapped to device paths: a link in the ports folder comes first, and
 * the standard table answers otherwise. Each test gets an empty ports folder of its own through
 * the environment variable PVN2_PORTS.
 */
#include "SerialPortMap.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using pvn::SerialPortMap;
namespace fs = std::filesystem;

class SerialPortMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("pvn-ports-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        // The folder must be set before any lookup, otherwise links on the test machine could
        // change the results.
        setenv("PVN2_PORTS", m_folder.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PVN2_PORTS");
        fs::remove_all(m_folder);
    }
    fs::path m_folder;
};

TEST_F(SerialPortMapTest, StandardMappingTable) {
    struct Case { int com; const char* path; };
    // Three blocks of 32 numbers: 1 to 32, 33 to 64 and 65 to 96, each counting devices from 0, so
    // 64 is ttyUSB31. Numbers outside give an empty path.
    const Case cases[] = {
        {0, ""}, {1, "/dev/ttyS0"}, {32, "/dev/ttyS31"}, {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
        {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, ""}, {-5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerialPortMap::StandardDevicePath(c.com), c.path) << c.com;
        EXPECT_EQ(SerialPortMap::DevicePath(c.com), c.path) << c.com;
    }
}

TEST_F(SerialPortMapTest, LinkInPortsFolderWinsAndIsEnumerated) {
    const fs::path target = m_folder / "pty-target";
    std::ofstream(target).put('x');
    fs::create_symlink(target, m_folder / "COM7");
    // The path is that of the link itself, not of the file it points to.
    EXPECT_EQ(SerialPortMap::DevicePath(7), (m_folder / "COM7").string());
    bool found = false;
    for (const auto& port : SerialPortMap::Enumerate()) found |= port.comNumber == 7;
    EXPECT_TRUE(found);
    EXPECT_EQ(SerialPortMap::PortName(7), "COM7");
}

TEST_F(SerialPortMapTest, PortsFolderFromEnvironment) {
    EXPECT_EQ(SerialPortMap::PortsFolder(), m_folder.string());
}
