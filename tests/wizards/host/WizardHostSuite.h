#pragma once
// A test suite that shares one wizard host: the simulated drives at the nodes,
// the plug-ins installed beside the program, and the drive at one node built
// once for the suite (the bus stays addressed to the drive built last). The
// suite's SetUpTestSuite starts it (StartHost, or OpenHost and BuildHostDrive
// where the drive wants setting up before it is scanned); the suite's end
// removes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTarget.h"
#include "CWizardHost.h"

class WizardHostSuite : public ::testing::Test {
protected:
    // A plug-in to install: the file built beside the program and the name it
    // is installed under (empty: its own).
    struct PluginFile {
        std::string builtFile;
        std::string asFile = std::string();
    };

    // The host with the drives at the nodes and the plug-ins installed.
    static void OpenHost(const std::vector<WORD>& nodes, const std::vector<PluginFile>& plugins) {
        s_host = new CWizardHost;
        std::string error;
        ASSERT_TRUE(s_host->Start(nodes, error)) << error;
        for (const PluginFile& plugin : plugins)
            ASSERT_TRUE(s_host->InstallPlugin(plugin.builtFile, plugin.asFile)) << plugin.builtFile;
    }
    // Scans the drive at the node: the suite's drive.
    static void BuildHostDrive(WORD node) {
        std::string error;
        s_drive = s_host->BuildDrive(node, error).release();
        ASSERT_NE(nullptr, s_drive) << error;
    }
    // The host with the one drive at the node, built, and the plug-ins installed.
    static void StartHost(WORD node, const std::vector<PluginFile>& plugins = {}) {
        OpenHost({node}, plugins);
        if (HasFatalFailure()) return;
        BuildHostDrive(node);
    }
    static void TearDownTestSuite() {
        delete s_drive;
        s_drive = nullptr;
        delete s_host;
        s_host = nullptr;
    }

    static CWizardHost& host() { return *s_host; }
    static CTarget& drive() { return *s_drive; }

    static inline CWizardHost* s_host = nullptr;
    static inline CTarget* s_drive = nullptr;
};
