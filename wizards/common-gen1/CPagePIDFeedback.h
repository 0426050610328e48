#pragma once
// PID Control 3/3: the feedback transmitter and the direction of control in
// plain terms, and the PID sleep function (40.22 to 40.26). The transmitter's
// range becomes the scaling of analog input 2 (13.04, 13.05), the direction
// the error inversion (40.05); every save also shows the controller's set
// point and feedback on the panel (34.01 := 128, 34.08 := 130).
#include <memory>

#include <QPointer>
#include <QWidget>

#include "CFirstGenerationPage.h"

class IWizardCheck;

class CPagePIDFeedback : public CFirstGenerationPage {
public:
    enum : UINT {
        kTemplate = 121,
        kLiveZero = 11140,
        kZeroBased = 11141,
        kOther = 11142,
        kIncrease = 11144,
        kDecrease = 11145,
        kUseSleep = 11146,
        kEditAIButton = 7107,
        kSleepBitmap = 11003,
        kWakeUpBitmap = 11004,
    };

    CPagePIDFeedback();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The transmitter's range and the panel's signals.
    std::vector<CString> NumbersSetByPage() const override { return {L"1304", L"1305", L"3401", L"3408"}; }
    // The direction buttons show the error inversion's two values: read as
    // the rows are, without its list.
    std::vector<CString> NumbersShownWithoutLists() const override { return {L"4005"}; }

    void OnSelchangeSleepSelection();
    void OnUseSleepFunction();
    void OnTransmitterLiveZero();
    void OnTransmitterZeroBased();
    void OnTransmitterOther();
    void OnEditAIParameters();

protected:
    void CreateControls(QWidget* area) override;

private:
    void ApplySleepCheck();
    void UpdateSleepControls();
    void EnableSleepEdits(bool level, bool others);
    BOOL WriteTransmitterRange(CParameterGroup* root);
    BOOL WriteDirection(CParameterGroup* root);
    BOOL WriteSleepFunction(CParameterGroup* root);

    int m_aiMode = 2;
    IWizardCheck* m_liveZero = nullptr;
    IWizardCheck* m_zeroBased = nullptr;
    IWizardCheck* m_other = nullptr;
    IWizardCheck* m_increase = nullptr;
    IWizardCheck* m_decrease = nullptr;
    IWizardCheck* m_useSleep = nullptr;
    IWizardField* m_editAIButton = nullptr;
    QPointer<QWidget> m_useSleepBox;
};
