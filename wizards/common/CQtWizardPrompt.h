#pragma once
// The wizard's messages and questions as Qt message boxes.
#include "IWizardPrompt.h"

class CQtWizardPrompt : public IWizardPrompt {
public:
    int Show(const CString& text, const CString& caption, UINT style, QWidget* owner) override;
};
