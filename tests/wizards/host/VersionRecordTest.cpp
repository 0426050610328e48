// Every wizard plug-in the build makes carries its version record: the file
// and product version all builds share and the names its model gives it. The
// builds are those the build made (PVN_WIZARD_PLUGINS), so a new plug-in
// without a row here fails.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "CWizardHost.h"

namespace {
using Record = std::map<std::string, std::string>;

// The record of a build whose name fields all give the name.
Record Named(const std::string& name) {
    return {{"FileVersion", "2.9.2.0"}, {"ProductVersion", "2.9.2.0"},      {"FileDescription", name},
            {"InternalName", name},     {"OriginalFilename", name + ".so"}, {"ProductName", name}};
}

Record With(Record record, const std::map<std::string, std::string>& changes) {
    for (const auto& [key, value] : changes) record[key] = value;
    return record;
}

// The test plug-ins the build also makes; they carry a record too, by the defaults.
const std::set<std::string> kTestPlugins = {"KernelTestWizard"};

std::set<std::string> BuiltPlugins() {
    std::set<std::string> names;
    std::stringstream list(PVN_WIZARD_PLUGINS);
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty()) names.insert(name);
    return names;
}
}   // namespace

TEST(WizardPluginVersions, EveryBuildCarriesTheSharedVersionUnderItsOwnNames) {
    const std::map<std::string, Record> expected = {
        {"MVK876Wizard", Named("MVK876Wizard")},
        {"MVR275Wizard", Named("MVR275Wizard")},
        {"MVR296WizardGerman", Named("MVR296WizardGerman")},
        {"MVR297Wizard", Named("MVR297Wizard")},
        {"MVR876WizardGerman", Named("MVR876Wizard")},
        {"MVR265Wizard", With(Named("MVR265Wizard"), {{"FileFlags", "Debug"}})},
        {"MVR265WizardGerman", With(Named("MVR265Wizard"), {{"FileDescription", "MVR265Wizard (German)"},
                                                            {"OriginalFilename", "MVR265WizardGerman.so"}})},
        {"MVR612DefaultWizard", Named("MVR612DefaultWizard")},
        {"WZ_4417K", Named("WZ_4417K")},
    };
    const std::set<std::string> built = BuiltPlugins();
    for (const std::string& name : built) {
        SCOPED_TRACE(name);
        const Record record = CWizardHost::VersionRecord(name + ".so");
        if (kTestPlugins.count(name)) {
            EXPECT_EQ(Named(name), record);
            continue;
        }
        const auto row = expected.find(name);
        ASSERT_NE(expected.end(), row) << "a plug-in build without its expected record";
        EXPECT_EQ(row->second, record);
    }
    for (const auto& [name, record] : expected) EXPECT_TRUE(built.count(name)) << name << " was not built";
}
