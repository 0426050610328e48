// The control bar's reference field of the running program on drives of the
// sample library served by the simulator: a text that is no number is refused
// with the field's limits before anything is asked or sent; a SAP drive's
// limits keep their fractions; after Enter the field keeps the reference the
// user gave on every kind of drive.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>

#include "AppTexts.h"
#include "CDriveControlBar.h"
#include "CPanelLinkDriveModel.h"
#include "CRegisterDriveControl.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr UINT kReferenceQuestion = 186;

class ReferenceOnSimulator : public OnlineFixture {
protected:
    // The drive's reference in its displayed unit, read on the simulator's side.
    std::function<double()> ReferenceOf(WORD node) {
        if (m_controls->Register(node)) {
            return [this, node] {
                return static_cast<std::int16_t>(
                           m_simulator.Drive(node)->Value(CRegisterDriveControl::kAcReference).value_or(0)) /
                       10.0;
            };
        }
        if (CPanelLinkDriveModel* model = m_services.PanelLink(node)) {
            return [model] {
                DWORD bits = 0;
                model->GetValue(200, 3, bits);
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                return static_cast<double>(value);
            };
        }
        CSAPDriveModel* sap = m_services.Sap(node);
        return [sap] { return sap->ActualReference() / 1000.0; };
    }
    QLineEdit* Edit() { return Frame().GetDriveControlBar()->ReferenceEdit(); }
    // The field holds the text (as a paste leaves it) and the user presses Enter.
    void EnterText(const QString& text) {
        Edit()->setText(text);
        QTest::keyClick(Edit(), Qt::Key_Return);
        guitest::ProcessEvents();
    }
    CDriveDoc* OnlineInLocal(WORD node) {
        ScanNodes(node, node);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        if (!document || !document->IsOnline()) return nullptr;
        Frame().RouteCommand(Cmd::LocalMode);
        guitest::ProcessEvents();
        // Running: a SAP drive's reference in force shows what it was sent.
        Frame().RouteCommand(Cmd::Start);
        guitest::ProcessEvents();
        return document;
    }
    void StopAndClose(CDriveDoc* document) {
        Frame().RouteCommand(Cmd::Stop);
        guitest::ProcessEvents();
        Frame().RouteCommand(Cmd::LocalMode);
        guitest::ProcessEvents();
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
};

bool Near(double a, double b) { return std::fabs(a - b) < 0.01; }

}   // namespace

// Nothing is asked and nothing is sent for a text that is no number; the box
// names the text and the field's limits, and the field keeps the text. A SAP
// drive's limits of 1500 and -1500 thousandths are 1.5 and -1.5, not 1.
TEST_F(ReferenceOnSimulator, ATextThatIsNoNumberIsRefusedWithTheLimitsAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(
        StartBus({kRegisterAC, kSAP}, [this] { m_services.Sap(kSAP)->SetReferenceLimits(-1500, 1500); }));
    ASSERT_TRUE(StartApp({}));
    m_app->GetSettings()->SetConfirmReferenceChange(1);
    struct Kind {
        WORD node;
        const char* name;
        const wchar_t* range;
        const char* given;
        double reference;
    } kinds[] = {{kRegisterAC, "register AC", L"0 to 500 Hz", "25", 25.0},
                 {kSAP, "SAP", L"-1.5 to 1.5 Hz", "1,2", 1.2}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CDriveDoc* document = OnlineInLocal(kind.node);
        ASSERT_NE(nullptr, document);
        const std::function<double()> reference = ReferenceOf(kind.node);
        TypeReference(kind.given);
        EXPECT_TRUE(guitest::PollUntil([&] { return Near(reference(), kind.reference); })) << reference();
        for (const char* text : {"abc", "x5", "-", "", "1e999", "1.2.3"}) {
            SCOPED_TRACE(text);
            m_prompt->Clear();
            EnterText(QString::fromLatin1(text));
            ASSERT_EQ(1u, m_prompt->Entries().size());
            EXPECT_EQ(L"\"" + CString::FromUtf8(text) + L"\" is not a valid reference. Please enter a number from " +
                          kind.range + L".",
                      m_prompt->Entries()[0].text);
            EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(kReferenceQuestion))) << "nothing to confirm";
            EXPECT_EQ(QString::fromLatin1(text), Edit()->text()) << "the field keeps the text";
            EXPECT_TRUE(Near(reference(), kind.reference)) << "nothing was sent: " << reference();
        }
        // The toolbar's Set Reference refuses it alike.
        m_prompt->Clear();
        Edit()->setText("abc");
        Frame().RouteCommand(Cmd::SetReference);
        guitest::ProcessEvents();
        EXPECT_EQ(1u, m_prompt->Entries().size());
        EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(kReferenceQuestion)));
        EXPECT_TRUE(Near(reference(), kind.reference));
        guitest::SaveSnapshot(&Frame(), std::string("reference_refused_") + kind.name);
        StopAndClose(document);
    }
}

// After Enter the field shows what the user gave, not the drive's actual
// reference read at once (which on a SAP drive has not followed yet and read 0).
TEST_F(ReferenceOnSimulator, AfterEnterTheFieldKeepsTheReferenceTheUserGave) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({}));
    struct Kind {
        WORD node;
        const char* name;
    } kinds[] = {{kRegisterAC, "register AC"}, {kSAP, "SAP"}, {kPanelLink, "panel-link"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CDriveDoc* document = OnlineInLocal(kind.node);
        ASSERT_NE(nullptr, document);
        const std::function<double()> reference = ReferenceOf(kind.node);
        TypeReference("20");
        EXPECT_EQ("20", Edit()->text());
        EXPECT_TRUE(guitest::PollUntil([&] { return Near(reference(), 20); })) << reference();
        guitest::ProcessEvents();
        EXPECT_EQ("20", Edit()->text()) << "the field still shows what the user gave";
        StopAndClose(document);
    }
}
