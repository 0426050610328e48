/*
 * Builds the widgets of one page or dialog from its template and gives access to them by position,
 * the index in the template's child order. User actions travel the other way: clicks, scroll
 * actions and timer ticks go to the functions in m_handlers, each skipped when unset. Scroll
 * positions are kept here apart from the bars, which are put back to them after each user action.
 * Detach cuts the way to the handlers while the widgets stay readable.
 */
#include "CDialogWindow.h"

#include <algorithm>
#include <cmath>

#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "CCtlColor.h"
#include "CWizardStringTable.h"
#include "WizardQt.h"

namespace pvn::kolmar {

namespace {
// Callers sort out kUnchanged first: -1 has the system colour bit set too and would come back as
// the Base colour.
QColor ColorOf(long value, const QPalette& palette) {
    if (value & CCtlColor::kSystemColor) {
        // The window background of edits; the pages use no other system colour.
        return palette.color(QPalette::Base);
    }
    // Red is the lowest byte: kDarkGreen, 0x00008000, unpacks to red 0, green 128, blue 0.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString TextOf(const CWizardStringTable& texts, int templateId, const CControlTemplate& control) {
    return ToQString(texts.TemplateText(static_cast<UINT>(templateId), control.Key()));
}

// A static text shows a "&" as the mark of the letter after it ("&&" is one "&").
QString WithoutMnemonics(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is copied unexamined, so "A && B" becomes "A & B"; a mark at
        // the very end has nothing after it and stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}
} // namespace

CDialogWindow::CDialogWindow(const CDialogTemplate& layout, const CWizardStringTable& texts, QWidget* parent)
    : QWidget(parent), m_template(layout), m_timer(new QTimer(this)) {
    setObjectName(QString("template%1").arg(layout.id));
    m_timer->setObjectName("refreshTimer");
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The copy outlives a Detach made from within the handler, which resets m_handlers while
        // the call is still running.
        if (const auto timer = m_handlers.timer) timer();
    });
    const QFontMetricsF metrics(font());
    // The mean width of the 52 letters and the font height are the base units of PixelsOf, so both
    // must be set before the first control is placed.
    m_baseX = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    m_baseY = metrics.height();
    QButtonGroup* radios = nullptr;
    for (std::size_t p = 0; p < layout.controls.size(); ++p) {
        const CControlTemplate& control = layout.controls[p];
        QWidget* widget = MakeControl(control, texts, layout.id);
        widget->setObjectName(QString::fromStdString(ObjectNameOf(control)));
        widget->setGeometry(PixelsOf(control.x, control.y, control.width, control.height));
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            // Radio buttons of one group exclude each other; a group starts with
            // a control that has the group style, or after any other control.
            const bool continues = p > 0 && !control.groupStart &&
                                   layout.controls[p - 1].kind == ControlKind::kRadioButton;
            if (!continues || !radios) {
                radios = new QButtonGroup(this);
                m_radioGroups.push_back(radios);
            }
            // Auto-exclusion works among siblings, and every control here is a child of this
            // window; the button group alone is to decide.
            radio->setAutoExclusive(false);
            radios->addButton(radio);
        }
        Connect(widget, control, static_cast<int>(p));
        // One widget is stored for each template entry, so an index here is also the index in
        // m_template.controls, as OnScrollAction needs.
        m_controls.emplace_back(widget);
    }
    // Frames are drawn behind the controls they hold.
    for (const QPointer<QWidget>& widget : m_controls)
        if (qobject_cast<QGroupBox*>(widget.data())) widget->lower();
    const QRect size = PixelsOf(0, 0, layout.width, layout.height);
    setFixedSize(size.width(), size.height());
}

CDialogWindow::~CDialogWindow() { Detach(); }

// A click or timer tick that still arrives afterwards finds an empty handler and does nothing. The
// destructor calls this before Qt deletes the child widgets.
void CDialogWindow::Detach() {
    m_handlers = {};
    m_timer->stop();
}

QRect CDialogWindow::PixelsOf(int x, int y, int width, int height) const {
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. With a base of 6.5 by 16 pixels, a button of 86 by 16 units gets 139.75, rounded to
    // 140, by 32 pixels.
    const auto px = [](int units, double base, int per) { return static_cast<int>(std::lround(units * base / per)); };
    return QRect(px(x, m_baseX, 4), px(y, m_baseY, 8), px(width, m_baseX, 4), px(height, m_baseY, 8));
}

QWidget* CDialogWindow::MakeControl(const CControlTemplate& control, const CWizardStringTable& texts, int templateId) {
    const QString text = TextOf(texts, templateId, control);
    switch (control.kind) {
    case ControlKind::kLabel:
    case ControlKind::kCentredLabel: {
        auto* label = new QLabel(WithoutMnemonics(text), this);
        label->setWordWrap(true);
        label->setAlignment(control.kind == ControlKind::kCentredLabel ? Qt::AlignHCenter | Qt::AlignTop
                                                                        : Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::kFrame: return new QGroupBox(WithoutMnemonics(text), this);
    case ControlKind::kEdit:
    case ControlKind::kReadOnlyEdit: {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(control.kind == ControlKind::kReadOnlyEdit);
        if (edit->isReadOnly()) {
            // A read-only field looks greyed until the page gives it a background.
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            edit->setPalette(palette);
        }
        return edit;
    }
    case ControlKind::kButton:
    case ControlKind::kDefaultButton: {
        auto* button = new QPushButton(text, this);
        // In a QDialog an auto-default button takes over Enter once it has the focus; without it
        // the template's default button keeps the key.
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::kDefaultButton);
        return button;
    }
    case ControlKind::kCheckBox: return new QCheckBox(text, this);
    case ControlKind::kRadioButton: return new QRadioButton(text, this);
    case ControlKind::kDropDownList: {
        auto* list = new QComboBox(this);
        // Splitting an empty text would still yield one empty entry.
        if (!text.isEmpty()) list->addItems(text.split('\n'));
        // QComboBox selects the first entry added to an empty list; -1 shows no choice until one
        // is set.
        list->setCurrentIndex(-1);
        return list;
    }
    case ControlKind::kHorizontalScrollBar: {
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        return bar;
    }
    }
    // A kind outside the switch still gets a widget, so positions stay in step with the template.
    return new QWidget(this);
}

void CDialogWindow::Connect(QWidget* widget, const CControlTemplate& control, int position) {
    const int id = control.id;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Controls without an id share kIdStatic, so a handler could not tell them apart.
        if (id == kIdStatic) return;
        // Unlike toggled, clicked is not emitted by setChecked, so SetChecked never sends a
        // command.
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (const auto command = m_handlers.command) command(id);
        });
    } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, position](int action) { OnScrollAction(position, action); });
        // Letting go of the slider is reported as 4, a code no action in OnScrollAction yields.
        // The window and the bar are used after the handler returns, so it must not destroy them.
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, position, id, bar] {
            if (const auto scroll = m_handlers.scroll) scroll(4, bar->sliderPosition(), id);
            bar->setSliderPosition(GetScrollPos(position));
        });
    }
}

// The page decides where the slider goes: the action is handed on as the scroll
// code, and the slider is put where the page left it.
void CDialogWindow::OnScrollAction(int position, int action) {
    auto* bar = qobject_cast<QScrollBar*>(ControlAt(position));
    if (!bar) return;
    // An action left at -1 calls no handler, yet the slider is still put back.
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = 0; break;
    case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
    case QAbstractSlider::SliderPageStepSub: code = 2; break;
    case QAbstractSlider::SliderPageStepAdd: code = 3; break;
    case QAbstractSlider::SliderMove: code = 5; break;
    case QAbstractSlider::SliderToMinimum: code = 6; break;
    case QAbstractSlider::SliderToMaximum: code = 7; break;
    default: break;
    }
    if (const auto scroll = m_handlers.scroll; code >= 0 && scroll)
        scroll(code, bar->sliderPosition(), m_template.controls[position].id);
    // With 50 stored, a single step proposes 51 with code 1. The bar returns to 50 unless the
    // handler stored another position through SetScrollPos.
    bar->setSliderPosition(GetScrollPos(position));
}

QWidget* CDialogWindow::ControlAt(int position) const {
    // A position of -1, as PositionOf returns for an unknown id, ends here as null. The accessors
    // take null as an absent control, which qobject_cast passes through.
    if (position < 0 || position >= static_cast<int>(m_controls.size())) return nullptr;
    return m_controls[static_cast<std::size_t>(position)];
}

CString CDialogWindow::GetText(int position) const {
    QWidget* widget = ControlAt(position);
    if (auto* list = qobject_cast<QComboBox*>(widget)) return ToCString(list->currentText());
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return ToCString(frame->title());
    // Labels, edits and buttons share a Qt property named "text"; a scroll bar has none and reads
    // as empty.
    return widget ? ToCString(widget->property("text").toString()) : CString();
}

// Lists are left out: QComboBox has no "text" property, so Qt would merely store a dynamic one
// that nothing shows. Marks are not stripped here as they are in MakeControl.
void CDialogWindow::SetText(int position, const CString& text) {
    QWidget* widget = ControlAt(position);
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) frame->setTitle(ToQString(text));
    else if (widget && !qobject_cast<QComboBox*>(widget)) widget->setProperty("text", ToQString(text));
}

bool CDialogWindow::IsEnabled(int position) const {
    QWidget* widget = ControlAt(position);
    // Also false while the window itself is disabled, since Qt disables children with their
    // parent.
    return widget && widget->isEnabled();
}

void CDialogWindow::SetEnabled(int position, bool enabled) {
    if (QWidget* widget = ControlAt(position)) widget->setEnabled(enabled);
}

bool CDialogWindow::IsChecked(int position) const {
    auto* button = qobject_cast<QAbstractButton*>(ControlAt(position));
    return button && button->isChecked();
}

void CDialogWindow::SetChecked(int position, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(ControlAt(position));
    if (!button) return;
    // An exclusive group keeps one button checked; clearing them all needs it open.
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive && !checked) group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked) group->setExclusive(true);
}

int CDialogWindow::GetCurSel(int position) const {
    auto* list = qobject_cast<QComboBox*>(ControlAt(position));
    return list ? list->currentIndex() : -1;
}

void CDialogWindow::SetCurSel(int position, int index) {
    auto* list = qobject_cast<QComboBox*>(ControlAt(position));
    // An index out of range clears the choice: with three entries, 0 to 2 select and 3 shows none.
    if (list) list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

int CDialogWindow::GetCount(int position) const {
    auto* list = qobject_cast<QComboBox*>(ControlAt(position));
    return list ? list->count() : 0;
}

void CDialogWindow::DeleteString(int position, int index) {
    // Later entries move down one index, so several are deleted from the highest index first.
    if (auto* list = qobject_cast<QComboBox*>(ControlAt(position))) list->removeItem(index);
}

// The position last stored, not the bar's own, which runs ahead during a drag; 0 before the first
// SetScrollPos.
int CDialogWindow::GetScrollPos(int position) const {
    const auto found = m_scrollPositions.find(position);
    return found == m_scrollPositions.end() ? 0 : found->second;
}

void CDialogWindow::SetScrollPos(int position, int value) {
    auto* bar = qobject_cast<QScrollBar*>(ControlAt(position));
    if (!bar) return;
    // The range has to be set first: in Qt's default range of 0 to 99, a value of 150 would be
    // stored as 99.
    value = std::clamp(value, bar->minimum(), bar->maximum());
    m_scrollPositions[position] = value;
    bar->setSliderPosition(value);
}

void CDialogWindow::SetScrollRange(int position, int minimum, int maximum) {
    // The stored position is not fitted to the new range until the next SetScrollPos.
    if (auto* bar = qobject_cast<QScrollBar*>(ControlAt(position))) bar->setRange(minimum, maximum);
}

void CDialogWindow::FocusAndSelect(int position) {
    QWidget* widget = ControlAt(position);
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

int CDialogWindow::ClientHeight(int position) const {
    QWidget* widget = ControlAt(position);
    if (!widget) return 0;
    // An existing control yields at least 1, so 0 means there is none, and SetBoldFont refuses
    // that height.
    return std::max(1, widget->contentsRect().height() - (qobject_cast<QLineEdit*>(widget) ? 4 : 0));
}

bool CDialogWindow::SetBoldFont(int position, int height) {
    QWidget* widget = ControlAt(position);
    if (!widget || height <= 0) return false;
    // Controls of equal height share one font. A height of 20 gives 16 pixels; a height of 1 would
    // give 0, which Qt does not accept, hence the lower bound.
    auto found = m_boldFonts.find(height);
    if (found == m_boldFonts.end()) {
        QFont bold(QStringLiteral("Arial"));
        bold.setBold(true);
        // The height is the character cell; the em is about four fifths of it.
        bold.setPixelSize(std::max(1, height * 4 / 5));
        found = m_boldFonts.emplace(height, bold).first;
    }
    widget->setFont(found->second);
    widget->update();
    return true;
}

void CDialogWindow::SetColors(int position, long text, long background) {
    QWidget* widget = ControlAt(position);
    if (!widget) return;
    QPalette palette = widget->palette();
    if (text != CCtlColor::kUnchanged) {
        // Labels, edits and buttons draw their text with different palette roles; setting all
        // three spares a test of the kind.
        palette.setColor(QPalette::WindowText, ColorOf(text, palette));
        palette.setColor(QPalette::Text, ColorOf(text, palette));
        palette.setColor(QPalette::ButtonText, ColorOf(text, palette));
    }
    if (background != CCtlColor::kUnchanged) {
        // Resolved from the window's palette, not the widget's: MakeControl has overwritten Base
        // in read-only edits with the grey window colour, which would come back here.
        const QColor color = ColorOf(background, QWidget::palette());
        palette.setColor(qobject_cast<QLineEdit*>(widget) ? QPalette::Base : QPalette::Window, color);
        // Widgets such as labels do not paint their Window colour unless told to fill it.
        if (!qobject_cast<QLineEdit*>(widget)) widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

bool CDialogWindow::StartTimer(int milliseconds) {
    // There is one timer per window, so starting it again replaces the running interval.
    m_timer->start(milliseconds);
    return true;
}

void CDialogWindow::KillTimer() { m_timer->stop(); }

void CDialogWindow::EndDialog(int code) {
    // The window does not close itself; it only passes the code on.
    if (const auto end = m_handlers.end) end(code);
}

} // namespace pvn::kolmar
