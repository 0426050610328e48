// The drive control bar's reference: limits and scale, what is sent and what
// is refused, and what the spin arrows do; the rules alone and bound to the bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "CDriveControlBar.h"
#include "CReferenceEntry.h"
#include "GuiTestSupport.h"
#include "ValueText.h"

namespace {

CReferenceEntry Entry(double minimum, double maximum, int resolution) {
    CReferenceEntry entry;
    entry.SetReferenceLimits(minimum, maximum, resolution, false);
    return entry;
}

} // namespace

// A number within the limits becomes the raw reference at the resolution; one
// outside them, or beyond the 16-bit register, is refused and gives none: it is
// never fitted to the nearer limit.
TEST(ReferenceEntry, ANumberWithinTheLimitsBecomesTheRawReferenceAndNoOtherIsFitted) {
    struct Case {
        const char* what;
        double minimum, maximum;
        int resolution;
        const wchar_t* typed;
        std::optional<int> raw;   // as a signed number; none: refused as outside the range
    } cases[] = {
        {"one decimal", -50, 50, 10, L"12.3", 123},
        {"a second decimal rounds to the nearest step", -50, 50, 10, L"12.34", 123},
        {"rounded, not cut: 1.15 x 100 is 114.999...", 0, 500, 100, L"1.15", 115},
        {"a comma and blanks", -50, 50, 10, L" 1 2,5", 125},
        {"the limits themselves", -50, 50, 10, L"-50", -500},
        {"and the upper one", -50, 50, 10, L"50", 500},
        {"above the maximum", -50, 50, 10, L"75", std::nullopt},
        {"just past it", 0, 500, 10, L"500.1", std::nullopt},
        {"far past it", 0, 500, 10, L"9999", std::nullopt},
        {"below the minimum", -50, 50, 10, L"-50.1", std::nullopt},
        {"an unsigned range past 16 bits ends at the register's top", 0, 5000, 100, L"655.35", 0xFFFF},
        {"and refuses what the register cannot hold", 0, 5000, 100, L"655.36", std::nullopt},
        {"a signed range past 16 bits ends at the register's ends", -500, 500, 100, L"-327.68", -32768},
        {"and refuses beyond them", -500, 500, 100, L"-500", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CReferenceEntry entry = Entry(c.minimum, c.maximum, c.resolution);
        const std::optional<WORD> raw = entry.ReadReference(c.typed);
        const valuetext::TypedVerdict verdict = entry.Check(c.typed).verdict;
        if (!c.raw) {
            EXPECT_FALSE(raw.has_value()) << *raw;
            EXPECT_EQ(valuetext::TypedVerdict::OutOfRange, verdict);
            continue;
        }
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(valuetext::TypedVerdict::Taken, verdict);
        EXPECT_EQ(*c.raw, c.minimum < 0 ? static_cast<std::int16_t>(*raw) : *raw);
    }
}

// A text that is no number stands for no reference at all, never for 0 or for
// the digits in it.
TEST(ReferenceEntry, ATextThatIsNoNumberGivesNoReference) {
    const CReferenceEntry entry = Entry(-50, 50, 10);
    for (const wchar_t* typed : {L"", L"-", L".", L"-.", L"12x4", L"abc", L"x5", L"5x", L"1e999", L"1.2.3"}) {
        EXPECT_FALSE(entry.ReadReference(typed).has_value()) << CString(typed).ToUtf8();
        EXPECT_EQ(valuetext::TypedVerdict::NotANumber, entry.Check(typed).verdict) << CString(typed).ToUtf8();
    }
    EXPECT_TRUE(entry.Check(L" 7 ").IsTaken());
    EXPECT_TRUE(entry.Check(L"12,5").IsTaken());
}

// The refusal names what was typed and the drive's limits with the unit: a SAP
// drive's reference (text, any size) only by its limits, a register drive's
// also by its register, and one without limits asks for a number.
TEST(ReferenceEntry, ARefusalNamesTheTextAndTheLimitsWithTheUnit) {
    const guitest::ScopedTexts texts(guitest::English());
    CReferenceEntry sap;
    sap.SetReferenceLimits(-1.5, 1.5, 10, false, L"Hz", true);
    EXPECT_EQ(CString(L"The reference 2 is outside the drive's limits. Please enter a number from -1.5 to 1.5 Hz."),
              sap.RefusalText(L"2"));
    EXPECT_EQ(CString(L"\"x5\" is not a valid reference. Please enter a number from -1.5 to 1.5 Hz."),
              sap.RefusalText(L"x5"));
    CReferenceEntry unbounded;
    unbounded.SetReferenceLimits(0, 0, 1, true, L"rpm");
    EXPECT_TRUE(unbounded.Check(L"99999").IsTaken()) << "a large drive that gives no limits bounds nothing";
    EXPECT_EQ(CString(L"\"1e999\" is not a valid reference. Please enter a number."), unbounded.RefusalText(L"1e999"));
    CReferenceEntry registers;
    registers.SetReferenceLimits(0, 0, 10, false, L"Hz");
    EXPECT_EQ(CString(L"The reference 7000 is outside the drive's limits. Please enter a number from 0 to 6553.5 Hz."),
              registers.RefusalText(L"7000"));
}

// The rule that decides what reaches the drive, over many drawn limits and
// texts: a reference is sent only for a text that is a number within the
// limits (and the register), and then as that number at the resolution; every
// other text sends nothing and is told with the limits. Seeds 1 to 3000.
TEST(ReferenceEntry, OverManySeedsOnlyANumberWithinTheLimitsIsSentAndAsTyped) {
    const guitest::ScopedTexts texts(guitest::English());
    const char alphabet[] = "0123456789012345.,-+eEx ";
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 random(seed);
        const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const int resolution = std::array{1, 10, 100}[static_cast<std::size_t>(draw(0, 2))];
        const double minimum = draw(0, 1) ? 0.0 : -draw(1, 6000) / 10.0;
        const double maximum = draw(0, 1) ? draw(1, 60000) / 10.0 : 0.0;
        const bool textReference = draw(0, 3) == 0;
        CReferenceEntry entry;
        entry.SetReferenceLimits(minimum, maximum, resolution, false, L"Hz", textReference);
        std::wstring typed;
        const int length = draw(0, 9);
        for (int i = 0; i < length; ++i) typed += static_cast<wchar_t>(alphabet[draw(0, sizeof alphabet - 2)]);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": \"" + CString(typed).ToUtf8() + "\"");

        const valuetext::TypedRange range = entry.Range();
        const std::optional<double> number = valuetext::ReadTypedNumber(CReferenceEntry::ReferenceText(typed));
        const bool within = number && (!range.bounded || (range.minimum <= *number && *number <= range.maximum));
        const valuetext::TypedCheck check = entry.Check(typed);
        ASSERT_EQ(within, check.IsTaken());
        if (!within) {
            const CString refusal = entry.RefusalText(typed);
            if (range.bounded)
                EXPECT_GE(refusal.Find(valuetext::RangeEndText(range.minimum) + L" to " +
                                       valuetext::RangeEndText(range.maximum) + L" Hz"),
                          0)
                    << refusal.ToUtf8();
            if (!textReference) EXPECT_FALSE(entry.ReadReference(typed).has_value());
            continue;
        }
        if (textReference) continue;   // sent as the text itself
        const std::optional<WORD> raw = entry.ReadReference(typed);
        ASSERT_TRUE(raw.has_value());
        const double counts = minimum < 0 ? static_cast<std::int16_t>(*raw) : *raw;
        EXPECT_NEAR(*number, counts / resolution, 0.5 / resolution + 1e-9) << "the number typed, at the resolution";
        EXPECT_GE(counts / resolution, range.minimum - 0.5 / resolution);
        EXPECT_LE(counts / resolution, range.maximum + 0.5 / resolution);
    }
}

TEST(ReferenceEntry, TheRawReferenceIsShownScaledAndSigned) {
    EXPECT_EQ(Entry(0, 6600, 10).DisplayText(0xFFFF), CString(L"6553.5"));
    EXPECT_EQ(Entry(-50, 50, 10).DisplayText(0xFFFF), CString(L"-0.1"));
    EXPECT_EQ(Entry(-50, 50, 10).DisplayText(123), CString(L"12.3"));
    EXPECT_EQ(Entry(0, 100, 0).DisplayText(42), CString(L"42")) << "resolution 0 divides by 1";
    EXPECT_EQ(Entry(0, 100, 100).DisplayText(1234), CString(L"12.34"));
}

TEST(ReferenceEntry, LimitsGiveTheSpinRange) {
    const CReferenceEntry entry = Entry(-50, 50, 10);
    EXPECT_EQ(entry.GetSpinRange().minimum, -50);
    EXPECT_EQ(entry.GetSpinRange().maximum, 50);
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

// The edit keeps every key the user typed: no letter, sign or decimal is
// dropped, and no number is replaced by a limit; Enter's check decides.
TEST(DriveControlBar, TypingKeepsEveryKeyAndSpinningWorksTheEdit) {
    CDriveControlBar bar;
    bar.InitSpin();
    bar.SetReferenceLimits(-50, 50, 10, false);
    QLineEdit* edit = bar.ReferenceEdit();
    EXPECT_EQ(nullptr, edit->validator());
    for (const char* typed : {"12.34", "x5", "5x", "1-2", "-", "1e999", "75", "123456789012345678901234567890"}) {
        edit->clear();
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(QString::fromLatin1(typed), edit->text()) << typed;
    }
    edit->setText("12.3");
    EXPECT_EQ(bar.GetReferenceValue(), 123);
    edit->setText("75");
    EXPECT_FALSE(bar.CheckTypedReference());
    EXPECT_EQ(bar.GetReferenceValue(), 0) << "nothing for a reference the check refuses";
    EXPECT_EQ(edit->text(), "75") << "the edit keeps what was typed";

    edit->setText("12.7");
    bar.Spin(1);
    EXPECT_EQ(edit->text(), "13");
    edit->setText("12.7");
    bar.Spin(-1);
    EXPECT_EQ(edit->text(), "11");
    edit->setText("49");
    bar.Spin(1, 4000);
    EXPECT_EQ(edit->text(), "50") << "the spin stops at the maximum";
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
