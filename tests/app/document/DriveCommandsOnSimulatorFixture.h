#pragma once
// Running the drive from the program against the simulated bus: the drives of
// the sample library of each kind, what the simulated drive of each is doing,
// read on the simulator's side, and the user's commands as the frame and the
// control bar take them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "CDriveCommands.h"
#include "CDriveControlBar.h"
#include "CDriveReconnection.h"
#include "CFaultInjector.h"
#include "CFrameCommandHost.h"
#include "CPanelLinkDriveControl.h"
#include "CPanelLinkDriveModel.h"
#include "CRegisterDriveControl.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CommStatus.h"
#include "CommandWordFrames.h"
#include "OnlineFixture.h"

namespace online {

constexpr WORD kHvac = 4;   // MVK876
constexpr UINT kRemoteText = 11102, kLocalText = 11103, kAutoText = 11104, kRunningText = 11105, kStoppedText = 11106,
               kForwardText = 11107, kReverseText = 11108;

// What the simulated drive of one kind is doing, read on the simulator's side.
struct SimulatedState {
    std::function<bool()> underToolControl;
    std::function<bool()> running;
    std::function<bool()> reverse;
    std::function<double()> reference;   // in the drive's displayed unit
};

class DriveCommandsOnSimulator : public OnlineFixture {
protected:
    SimulatedState StateOf(WORD node) {
        if (CRegisterDriveControl* reg = m_controls->Register(node)) {
            const bool dc = node == kRegisterDC;
            const WORD referenceRegister =
                dc ? CRegisterDriveControl::kDcReference : CRegisterDriveControl::kAcReference;
            return {[reg] { return reg->IsUnderBusControl(); }, [reg] { return reg->IsRunning(); },
                    [reg] { return reg->IsReverse(); },
                    [this, node, referenceRegister, dc] {
                        const double raw =
                            static_cast<std::int16_t>(m_simulator.Drive(node)->Value(referenceRegister).value_or(0));
                        return dc ? raw : raw / 10.0;
                    }};
        }
        if (CPanelLinkDriveControl* panel = m_controls->PanelLink(node)) {
            CPanelLinkDriveModel* model = m_services.PanelLink(node);
            return {[model] { return model->ControlMode() == 1; }, [panel] { return panel->IsRunning(); },
                    [panel] { return panel->IsReverse(); },
                    [model] {
                        DWORD bits = 0;
                        model->GetValue(200, 3, bits);
                        float value = 0;
                        std::memcpy(&value, &bits, sizeof value);
                        return static_cast<double>(value);
                    }};
        }
        CSAPDriveModel* sap = m_services.Sap(node);
        return {[sap] { return (sap->StatusWord() & 0x200) != 0; }, [sap] { return (sap->StatusWord() & 0x4) != 0; },
                [sap] { return (sap->StatusWord() & 0x400) != 0; }, [sap] { return sap->ActualReference() / 1000.0; }};
    }

    bool PanelShows(int control, UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(control) == Q(text); });
    }
    void Command(UINT id) {
        Frame().RouteCommand(id);
        guitest::ProcessEvents();
    }
    // The drive's document once New Online Drive found it online and Local took
    // it into the PC's control, as the simulated drive shows; null when a step
    // failed.
    CDriveDoc* OnlineInLocalControl(WORD node) {
        CDriveDoc* document = NewOnlineDriveUntilFound();
        if (!document || !document->IsOnline()) return nullptr;
        Command(Cmd::LocalMode);
        if (guitest::PollUntil(StateOf(node).underToolControl)) return document;
        ADD_FAILURE() << "the drive did not come under the PC's control";
        return nullptr;
    }
    // The bus with the one drive, the program scanning its node alone, and the
    // drive online in the PC's control; null when a step failed.
    CDriveDoc* AloneOnlineInLocalControl(WORD node) {
        StartBus({node});
        if (HasFatalFailure() || !StartApp({node, node})) return nullptr;
        return OnlineInLocalControl(node);
    }
};

} // namespace online
