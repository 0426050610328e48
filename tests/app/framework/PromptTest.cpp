// The Qt prompt's translations of the message-box styles and file filters.
#include <gtest/gtest.h>

#include "QtUserPrompt.h"
#include "WinTypes.h"

namespace {

TEST(QtPrompt, FileFiltersBecomeQtNameFilters) {
    // Filter pairs end up joined by ";;". A label that already shows its pattern stays as it is,
    // so "All Files (*.*)" keeps *.* though its pattern is *; the bare "Texts" gains "(*.txt
    // *.par)", with the semicolon turned into a space.
    struct Case {
        const wchar_t* filter;
        const char* expected;
    } cases[] = {
        {L"Backup/Restore Files (*.pvb)|*.pvb||", "Backup/Restore Files (*.pvb)"},
        {L"Drive Files (*.pvp)|*.pvp|All Files (*.*)|*||", "Drive Files (*.pvp);;All Files (*.*)"},
        {L"Texts|*.txt;*.par||", "Texts (*.txt *.par)"},
        {L"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QtUserPrompt::ToQtFilter(c.filter), QString(c.expected)) << c.expected;
}

TEST(QtPrompt, ABoxWithoutIconGetsTheUsualOneForItsButtons) {
    using namespace pvn;
    // Yes/No styles gain the question icon, OK styles the warning; the last two rows already carry
    // an icon and must come back unchanged.
    struct Case {
        UINT style;
        UINT expected;
    } cases[] = {
        {MB_OK, MB_OK | MB_ICONWARNING},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONWARNING},
        {MB_YESNO, MB_YESNO | MB_ICONQUESTION},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
        {MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
        {MB_YESNO | MB_ICONWARNING, MB_YESNO | MB_ICONWARNING},
    };
    for (const Case& c : cases) EXPECT_EQ(QtUserPrompt::WithDefaultIcon(c.style), c.expected) << c.style;
}

} // namespace
