#pragma once
// What the drive notices need of a sequence programming view: its state texts
// read again after the drive's text language changed (Reload) or its parameter
// structure changed (Refresh). The tool's diagram view implements it; the notice
// handler finds the document's last view that does.
class ISPStateTextView {
public:
    virtual ~ISPStateTextView() = default;
    virtual void ReloadStateTexts() = 0;
    virtual void RefreshStateTexts() = 0;
};
