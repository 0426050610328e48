#pragma once
// A second-generation wizard run without a window: the English texts of the
// MVR297 build, a scripted prompt and the run's tools.
#include "WizardTestSupport.h"

#include "SecondGenerationTables.h"

namespace wizardtest {

inline CWizardStringTable SecondGenerationTexts() {
    CWizardStringTable texts;
    CString error;
    for (const char* file : {"/wizards/common-gen2/texts/second-generation.eng.txt",
                             "/wizards/mvr296wizard/texts/model.eng.txt"})
        EXPECT_TRUE(texts.Parse(ReadFile(std::string(PVN_SOURCE_DIR) + file), CString::FromUtf8(file), error))
            << error.ToUtf8();
    return texts;
}

class SecondGenerationRun : public ::testing::Test {
protected:
    static std::unique_ptr<CWizardSheet> NoSheet(CWizardApp&, CTarget*) { return nullptr; }

    CScriptedPrompt prompt;
    CWizardPlugin plugin{"TestWizard", {secondgen::kUnknownDataTypeText}, &NoSheet};
    CWizardApp app{plugin, prompt, SecondGenerationTexts()};
    FakeDrive drive;
};

} // namespace wizardtest
