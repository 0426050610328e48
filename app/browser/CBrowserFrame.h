#pragma once
// The window around a parameter browser: an MDI child whose caption the view
// writes ("Parameter Browser - " and the set's name), never the document's
// title; the view writes it anew when the document's title changes. It opens as wide as the browser's five columns
// (plus room for the frame and the scroll bar) and as high as the MDI area made it.
#include "CMDIChildWnd.h"

class CAppSettings;

class CBrowserFrame : public CMDIChildWnd {
    Q_OBJECT
public:
    static constexpr int kExtraWidth = 25;

    // The settings are the application's unless given.
    explicit CBrowserFrame(CAppSettings* settings = nullptr, QWidget* parent = nullptr);

    // The view sets the caption; a new title of the document (a file saved
    // under a new name, online or offline) has it set anew.
    void OnUpdateFrameTitle() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CAppSettings* m_settings;
    bool m_sized = false;
};
