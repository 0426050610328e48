// Every status the library returns has a text; a language library may reword it.
#include <gmock/gmock.h>

#include <set>

#include "CCommunicationFacade.h"
#include "CStatusTexts.h"
#include "CommStatus.h"

using namespace pvn::comm;

// Looks up status texts through the facade, first with the built-in wording, then with a one-entry
// language table that overrides it. The table is set statically on the facade, so the tests share
// that state.
TEST(StatusTextTest, EveryLibraryStatusHasItsOwnText) {
    std::vector<WORD> statuses;
    // A status numbered past kNotConfirmed is not reached here and has to be pushed by hand, like
    // the two below.
    for (WORD status = kOk; status <= kNotConfirmed; ++status) statuses.push_back(status);
    statuses.push_back(kBlockReadDone);
    statuses.push_back(kBlockWriteDone);
    std::set<std::string> texts;
    for (WORD status : statuses) {
        const std::string text = CCommunicationFacade::GetErrorMessage(status, false).ToUtf8();
        EXPECT_EQ(std::string::npos, text.find("Unknown")) << status;
        texts.insert(text);
    }
    // The set drops duplicates, so two statuses with the same wording make it smaller.
    EXPECT_EQ(statuses.size(), texts.size());
    EXPECT_EQ("The value does not fit in a 16-bit register.", CStatusTexts::BuiltInText(kValueTooLarge).ToUtf8());
    EXPECT_EQ("Unknown communication error (code 0x1234).", CStatusTexts::BuiltInText(0x1234).ToUtf8());
}

TEST(StatusTextTest, TheLanguageLibraryWordingWins) {
    const PvnStringEntry entries[] = {{CStatusTexts::kTextBase + kNoAnswer, "Der Antrieb antwortet nicht."}};
    pvn::LanguageLibrary german;
    german.LoadFromTable(entries, 1);
    CCommunicationFacade::SetResourceHandle(&german);
    EXPECT_EQ("Der Antrieb antwortet nicht.", CCommunicationFacade::GetErrorMessage(kNoAnswer, false).ToUtf8());
    // The table has no entry for kBadCrc, so the built-in text is expected.
    EXPECT_EQ(CStatusTexts::BuiltInText(kBadCrc), CCommunicationFacade::GetErrorMessage(kBadCrc, false));
    // german is a local: unset it before it is destroyed.
    CCommunicationFacade::SetResourceHandle(nullptr);
    EXPECT_EQ(CStatusTexts::BuiltInText(kNoAnswer), CCommunicationFacade::GetErrorMessage(kNoAnswer, false));
}
