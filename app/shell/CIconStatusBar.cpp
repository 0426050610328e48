/*
 * Shows the states of drive and connection as icon and text in two permanent panes beside the
 * message line. After construction, panes change through SetPaneState, which maps the given state
 * to a shown one and stores that number. GetPaneState returns it, so a caller can skip a pane that
 * is already right. Pane numbers start at 1, the array behind them at 0.
 */
#include "CIconStatusBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>

#include "AppTexts.h"
#include "DriveStatusTexts.h"
#include "FrameworkTexts.h"
#include "ShellIcons.h"
#include "ShellTexts.h"
#include "UiThread.h"

// A pane's state image, drawn when the pane is painted.
class CStateIcon : public QWidget {
public:
    using QWidget::QWidget;
    void SetIcon(const QIcon& icon) {
        m_icon = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_icon.paint(&painter, rect());
    }

private:
    QIcon m_icon;
};

namespace {

constexpr int kIconSize = 16;

} // namespace

CIconStatusBar::CIconStatusBar(QWidget* parent) : QStatusBar(parent) {
    const UINT initial[2] = {ShellText::kDrivePaneInitial, ShellText::kConnectionPaneInitial};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QWidget(this);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(4);
        m_panes[i].icon = new CStateIcon(box);
        m_panes[i].icon->setFixedSize(kIconSize, kIconSize);
        m_panes[i].text = new QLabel(box);
        // The first text's length gives the pane its width.
        const QString first = AppTexts::LoadQ(initial[i]);
        // Measured before trimming, so blanks in the loaded text reserve room; being a minimum, it
        // still lets a longer state text widen the pane.
        m_panes[i].text->setMinimumWidth(m_panes[i].text->fontMetrics().horizontalAdvance(first));
        m_panes[i].text->setText(first.trimmed());
        layout->addWidget(m_panes[i].icon);
        layout->addWidget(m_panes[i].text);
        addPermanentWidget(box);
    }
    auto* blank = new QLabel(this);
    blank->setMinimumWidth(blank->fontMetrics().horizontalAdvance(AppTexts::LoadQ(ShellText::kBlankPane)));
    addPermanentWidget(blank);
    // A menu prompt leaves the message line empty when it goes: the idle text returns.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
        // Showing the idle text raises this signal again; as that message is not empty, the second
        // pass does nothing.
        if (message.isEmpty()) ShowIdleMessage();
    });
    ShowIdleMessage();
}

bool CIconStatusBar::SetPaneState(int state, int pane) {
    PVN_CHECK_UI_THREAD();
    const std::optional<int> shown = DriveStatusTexts::ShownState(state);
    // A refused state or pane number changes nothing: icon, text and stored state stay as they
    // were.
    if (!shown || !IsPane(pane)) return false;
    Pane& target = PaneAt(pane);
    target.icon->SetIcon(ShellIcons::Icon(DriveStatusTexts::StateIconName(*shown)));
    const UINT name = pane == kDrivePane ? ShellText::kDrivePane : ShellText::kConnectionPane;
    target.text->setText(AppTexts::LoadQ(name) + QLatin1Char(' ') +
                         AppTexts::LoadQ(DriveStatusTexts::StateTextId(*shown)));
    // The mapped number is kept, not the argument: after SetPaneState(-1, 1) GetPaneState(1) gives
    // 3, while -1 means a pane not yet set or an invalid pane number.
    target.state = *shown;
    return true;
}

int CIconStatusBar::GetPaneState(int pane) const { return IsPane(pane) ? m_panes[pane - 1].state : -1; }

QString CIconStatusBar::PaneText(int pane) const { return IsPane(pane) ? m_panes[pane - 1].text->text() : QString(); }

void CIconStatusBar::ShowIdleMessage() { showMessage(AppTexts::LoadQ(FrameworkTexts::kIdleMessage)); }
