// The drive control bar's reference: limits and scale, what may be typed, what
// is sent, and what the spin arrows do; the rules alone and bound to the bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "CDriveControlBar.h"
#include "CReferenceEntry.h"

namespace {

CReferenceEntry Entry(double minimum, double maximum, int resolution) {
    CReferenceEntry entry;
    entry.SetReferenceLimits(minimum, maximum, resolution, false);
    return entry;
}

} // namespace

TEST(ReferenceEntry, TheTypedValueBecomesTheRawReference) {
    struct Case {
        const char* what;
        double minimum, maximum;
        int resolution;
        const wchar_t* typed;
        int raw;                 // as a signed number
        const wchar_t* shown;    // null: the edit keeps the typed text
    } cases[] = {
        {"one decimal", -50, 50, 10, L"12.3", 123, nullptr},
        {"rounded, not cut: 1.15 x 100 is 114.999...", 0, 500, 100, L"1.15", 115, nullptr},
        {"rounded to the nearest raw unit", 0, 500, 10, L"0.26", 3, nullptr},
        {"a comma and blanks", -50, 50, 10, L" 1 2,5", 125, nullptr},
        {"above the maximum: the maximum with one decimal", -50, 50, 10, L"75", 500, L"50.0"},
        {"below the minimum", -50, 50, 10, L"-75", -500, L"-50.0"},
        {"an unsigned range past 16 bits stays at its top", 0, 5000, 100, L"5000", 0xFFFF, nullptr},
        {"a signed range past 16 bits stays at its ends", -500, 500, 100, L"-500", -32768, nullptr},
        {"and at its upper end", -500, 500, 100, L"500", 32767, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<CReferenceEntry::Reading> reading =
            Entry(c.minimum, c.maximum, c.resolution).ReadReference(c.typed);
        ASSERT_TRUE(reading.has_value()) << c.what;
        const int raw = c.minimum < 0 ? static_cast<std::int16_t>(reading->raw) : reading->raw;
        EXPECT_EQ(raw, c.raw) << c.what;
        EXPECT_EQ(reading->shownText.has_value(), c.shown != nullptr) << c.what;
        if (c.shown && reading->shownText) {
            EXPECT_EQ(*reading->shownText, CString(c.shown)) << c.what;
        }
    }
}

// A text that is no number stands for no reference at all, never for 0.
TEST(ReferenceEntry, ATextThatIsNoNumberGivesNoReference) {
    const CReferenceEntry entry = Entry(-50, 50, 10);
    for (const wchar_t* typed : {L"", L"-", L".", L"-.", L"12x4", L"abc", L"x5", L"1e999", L"1.2.3"}) {
        EXPECT_FALSE(entry.ReadReference(typed).has_value()) << CString(typed).ToUtf8();
        EXPECT_FALSE(CReferenceEntry::IsNumber(typed)) << CString(typed).ToUtf8();
    }
    EXPECT_TRUE(CReferenceEntry::IsNumber(L" 7 "));
    EXPECT_TRUE(CReferenceEntry::IsNumber(L"12,5"));
}

TEST(ReferenceEntry, TheRawReferenceIsShownScaledAndSigned) {
    EXPECT_EQ(Entry(0, 6600, 10).DisplayText(0xFFFF), CString(L"6553.5"));
    EXPECT_EQ(Entry(-50, 50, 10).DisplayText(0xFFFF), CString(L"-0.1"));
    EXPECT_EQ(Entry(-50, 50, 10).DisplayText(123), CString(L"12.3"));
    EXPECT_EQ(Entry(0, 100, 0).DisplayText(42), CString(L"42")) << "resolution 0 divides by 1";
    EXPECT_EQ(Entry(0, 100, 100).DisplayText(1234), CString(L"12.34"));
}

TEST(ReferenceEntry, TheFilterRemovesWhatMayNotBeTypedThere) {
    struct Case {
        const char* what;
        int resolution;
        const wchar_t* text;
        int caret;
        const wchar_t* left;
        int caretAfter;
    } cases[] = {
        {"one decimal is accepted", 10, L"12.3", 4, L"12.3", 4},
        {"a second decimal is refused", 10, L"12.34", 5, L"12.3", 4},
        {"resolution 1: a trailing separator may be typed", 1, L"12.", 3, L"12.", 3},
        {"resolution 1: no digit after it", 1, L"12.5", 4, L"12.", 3},
        {"a minus sign first", 10, L"-", 1, L"-", 1},
        {"a minus sign anywhere else", 10, L"1-2", 2, L"12", 1},
        {"a letter", 10, L"1a2", 2, L"12", 1},
        {"a comma counts as no separator", 10, L"12,34", 5, L"12,34", 5},
        {"a caret at the start changes nothing", 10, L"x", 0, L"x", 0},
    };
    for (const Case& c : cases) {
        const CReferenceEntry::Edit edit = Entry(-50, 50, c.resolution).FilterInput(c.text, c.caret);
        EXPECT_EQ(edit.text, CString(c.left)) << c.what;
        EXPECT_EQ(edit.caret, c.caretAfter) << c.what;
    }
}

TEST(ReferenceEntry, LimitsGiveTheSpinRangeAndTheTextLimit) {
    const CReferenceEntry entry = Entry(-50, 50, 10);
    EXPECT_EQ(entry.GetSpinRange().minimum, -50);
    EXPECT_EQ(entry.GetSpinRange().maximum, 50);
    // ln 10 gives 2 decimals: "-50" and "50" as dtoa writes them, "10", one more.
    EXPECT_EQ(entry.TextLimit(), 3 + 2 + 1);
    EXPECT_EQ(Entry(0, 500.9, 1).GetSpinRange().maximum, 500);
}

TEST(ReferenceEntry, TheSpinCutsTheFractionAndSpeedsUp) {
    const CReferenceEntry::SpinStart start = CReferenceEntry::StartSpin(L"12.7");
    ASSERT_TRUE(start.cutText.has_value());
    EXPECT_EQ(*start.cutText, CString(L"12"));
    EXPECT_EQ(start.position, 12);
    EXPECT_FALSE(CReferenceEntry::StartSpin(L"-8").cutText.has_value());
    EXPECT_EQ(CReferenceEntry::StartSpin(L"-8").position, -8);
    const int steps[][2] = {{0, 1}, {1500, 1}, {2000, 8}, {3500, 16}, {4000, 32}, {60000, 32}};
    for (const auto& [held, step] : steps) EXPECT_EQ(CReferenceEntry::SpinStep(held), step) << held;
}

TEST(DriveControlBar, TypingAndSpinningWorkTheEdit) {
    CDriveControlBar bar;
    bar.InitSpin();
    bar.SetReferenceLimits(-50, 50, 10, false);
    QLineEdit* edit = bar.ReferenceEdit();
    QTest::keyClicks(edit, "12.34");
    EXPECT_EQ(edit->text(), "12.3") << "the second decimal is refused as it is typed";
    QTest::keyClicks(edit, "-");
    EXPECT_EQ(edit->text(), "12.3");
    EXPECT_EQ(bar.GetReferenceValue(), 123);

    edit->setText("12.7");
    bar.Spin(1);
    EXPECT_EQ(edit->text(), "13");
    edit->setText("12.7");
    bar.Spin(-1);
    EXPECT_EQ(edit->text(), "11");
    edit->setText("49");
    bar.Spin(1, 4000);
    EXPECT_EQ(edit->text(), "50") << "the spin stops at the maximum";
    edit->setText("75");
    EXPECT_EQ(bar.GetReferenceValue(), 500);
    EXPECT_EQ(edit->text(), "50.0");
}

// The real arrow held down: its auto-repeat presses it again on every tick, and
// the step still grows with the time since the arrow first went down. Each tick
// counts as 100 ms of the bar's clock, the first at 300 ms, as the platform
// repeats; the ticks themselves come quickly.
TEST(DriveControlBar, AHeldArrowSpeedsUpWithTheTimeSinceItWentDown) {
    CDriveControlBar bar;
    bar.InitSpin();
    bar.SetReferenceLimits(0, 30000, 1, false);
    bar.SetSpinEnabled(true);
    bar.ReferenceEdit()->setText("0");
    qint64 now = 0;
    bar.SetClock([&now] { return now; });
    auto* up = bar.findChild<QToolButton*>(QStringLiteral("SpinUp"));
    ASSERT_NE(nullptr, up);
    up->setAutoRepeatDelay(1);
    up->setAutoRepeatInterval(1);
    bar.show();
    constexpr qint64 kReleasedAt = 2700;
    QObject::connect(up, &QToolButton::clicked, &bar, [&] {
        now += 100;
        if (now >= kReleasedAt) up->setAutoRepeat(false);   // no tick after the last
    });

    QTest::mousePress(up, Qt::LeftButton);
    now = 300;
    for (int i = 0; i < 10000 && now < kReleasedAt; ++i) QTest::qWait(1);
    ASSERT_EQ(kReleasedAt, now);
    QTest::mouseRelease(up, Qt::LeftButton);
    // Ticks at 0.3 to 1.9 s step by 1 (17), at 2.0 to 2.6 s by 8 (7 x 8), and
    // the release at 2.7 s by 8.
    EXPECT_EQ(bar.ReferenceEdit()->text(), "81");

    // A new press starts the hold time again.
    bar.ReferenceEdit()->setText("0");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(bar.ReferenceEdit()->text(), "1");
}
