/*
 * Pins down what NextToken returns call by call, including calls made after the text is used up,
 * and how HasMoreTokens and the default delimiter behave. The table of cases runs through one
 * helper, which builds a new tokenizer for each case.
 */
#include "CStringTokenizer.h"

#include <gtest/gtest.h>

namespace {
std::vector<CString> Tokens(const CString& text, const wchar_t* delimiter, int count) {
    CStringTokenizer tokenizer(text);
    tokenizer.SetDelimiter(delimiter);
    std::vector<CString> tokens;
    // Calls NextToken a fixed number of times instead of asking HasMoreTokens, so that a case can
    // list results past the last token.
    for (int i = 0; i < count; ++i) tokens.push_back(tokenizer.NextToken());
    return tokens;
}
} // namespace

TEST(CStringTokenizer, TokenSequences) {
    struct Case { const wchar_t* text; const wchar_t* delimiter; std::vector<CString> expected; };
    const Case cases[] = {
        {L"10:20:30", L":", {L"10", L"20", L"30", L"", L"30"}},  // then empty and the last again
        {L"abc", L":", {L"", L"abc", L"", L"abc"}},             // no delimiter: empty first
        {L"", L":", {L"", L"", L""}},
        {L"a::c", L":", {L"a", L"", L"c"}},                     // empty fields stay
        {L"1.2.3", L".", {L"1", L"2", L"3"}},
        {L"a;b", L";", {L"a", L"b"}},
        {L"x&y,z", L"&", {L"x", L"y,z"}},
        {L"one two", L" ", {L"one", L"two"}},                   // default-like blank
    };
    // The expected list also sets the number of calls: five for the first case, though its text
    // holds three fields.
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text, c.delimiter, static_cast<int>(c.expected.size())), c.expected) << CString(c.text).ToUtf8();
}

TEST(CStringTokenizer, DefaultDelimiterIsABlank) {
    CStringTokenizer tokenizer(L"a b");
    EXPECT_EQ(tokenizer.NextToken(), CString(L"a"));
    EXPECT_EQ(tokenizer.NextToken(), CString(L"b"));
}

TEST(CStringTokenizer, HasMoreTokensTracksThePendingLastToken) {
    CStringTokenizer tokenizer(L"10:20:30");
    tokenizer.SetDelimiter(L":");
    EXPECT_TRUE(tokenizer.HasMoreTokens());
    tokenizer.NextToken();
    tokenizer.NextToken();
    EXPECT_TRUE(tokenizer.HasMoreTokens());   // 30 is pending
    tokenizer.NextToken();
    EXPECT_FALSE(tokenizer.HasMoreTokens());
}
