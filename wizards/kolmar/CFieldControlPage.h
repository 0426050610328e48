#pragma once
// The base of the two field control pages: the motor runs with a speed reference
// set by a slider, 0 to 100 % of maximum speed, while the engineer watches the
// armature voltage and the actual speed to fine-tune the speed feedback.
#include "CWizDlg.h"

namespace pvn::kolmar {

class CTemplateBuilder;

class CFieldControlPage : public CWizDlg {
public:
    // Scroll codes of the slider.
    enum ScrollCode : int {
        kLineLeft = 0, kLineRight = 1, kPageLeft = 2, kPageRight = 3, kThumbPosition = 4, kThumbTrack = 5,
        kLeft = 6, kRight = 7,
    };
    static constexpr int kSliderId = 1019;
    // The field current among the actual values (AddActualValues with withFieldCurrent).
    static constexpr int kFieldCurrentId = 1038;

    CFieldControlPage(const CDialogTemplate& layout, const CPageServices& services);

    BOOL OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnHScroll(int code, int position, int scrollBarId) override;
    void OnDriveOn();
    void OnDriveOff();


    // The actual values and the speed reference with its slider; the frame
    // "Actual" starts a group.
    static void AddActualValues(CTemplateBuilder& layout, int y, bool withFieldCurrent);
    static void AddSpeedReference(CTemplateBuilder& layout, int y);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    float MaximumSpeed() const;

private:
    void SetSliderPosition(int position);

    float m_speedReference = 0.0f;
};

} // namespace pvn::kolmar
