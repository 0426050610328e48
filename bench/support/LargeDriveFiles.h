#pragma once
// A large register drive known offline: the sample library's MVR720 definition
// with its parameter table pointing at a generated file of groups of
// parameters (value lists and scaled values among them), and the loading of
// both files alone, the floor a drive's construction is measured against.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "CDriveParameter.h"
#include "CIniFile.h"
#include "CString.h"
#include "WinTypes.h"

namespace bench {

struct LargeDrive {
    static constexpr WORD kModel = 720;
    static constexpr WORD kVersion = 336;
    static constexpr const char* kParameterFile = "Big-336_EUR_400V_Scalar_Industrial_En.par";

    int groups;
    int parametersPerGroup;
    // The parameter type column of a group's parameters ("1" plain, "2" signal).
    std::function<std::string(int group)> typeOfGroup = [](int) { return std::string("2"); };

    // Writes Mvr720.ini and the parameter file into the folder.
    void Write(const std::filesystem::path& folder) const {
        std::ifstream in(std::string(PVN_DRIVES_DIR) + "/MVR720.ini", std::ios::binary);
        std::string definition((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "MVR720-150_EUR_400V_Scalar_Industrial_En.par";
        for (std::size_t at; (at = definition.find(from)) != std::string::npos;)
            definition.replace(at, from.size(), kParameterFile);
        std::ofstream(folder / "Mvr720.ini", std::ios::binary) << definition;

        std::string table = "MVR720;336;EUR_400V_SCALAR\r\n";
        for (int group = 1; group <= groups; ++group) {
            table += std::to_string(group) + ";-1;0;GROUP " + std::to_string(group) + ";\r\n";
            const std::string type = typeOfGroup(group);
            for (int index = 1; index <= parametersPerGroup; ++index) {
                const std::string reg = std::to_string(group * 100 + index);
                const bool list = index % 5 == 0;
                table += reg + ";" + reg + ";" + type + ";PARAMETER " + reg + ";0;" + (list ? "2" : "1000") + ";" +
                         (index % 3 == 0 ? "10" : "1") + ";" + (list ? "" : "Hz") + ";8;" +
                         (list ? "OFF\tON\tAUTO" : "") + ";1;\r\n";
            }
        }
        std::ofstream(folder / kParameterFile, std::ios::binary) << table;
    }

    // Loads the definition and the parameter file written into the directory.
    static void LoadFiles(const CString& directory) {
        CIniFile definition(directory + L"/Mvr720.ini");
        benchmark::DoNotOptimize(definition.ReadFile());
        CDriveParameter holder;
        holder.SetPath(directory + L"/" + CString::FromUtf8(kParameterFile));
        benchmark::DoNotOptimize(holder.LoadFromFile(nullptr));
    }
};

} // namespace bench
