/*
 * Builds the outputs page and links its controls to parameters 605 to 615. The layout is put
 * together from two helpers, one for an analogue and one for a digital output, called once per
 * output with a different left edge. The control ids join the two halves: the template creates a
 * control under an id, and DoDataExchange uses the same id to reach it.
 */
#include "COutputsPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"

namespace pvn::kolmar {

namespace {
// The label names in MakeOutputsLayout repeat these numbers as text, so they do not follow when an
// id is changed here.
enum : int {
    kAo1Signal = 1050, kAo1Polarity = 1051, kAo2Signal = 1053, kAo2Polarity = 1054, kDo1 = 1056, kDo2 = 1057,
    kDo3 = 1058, kDo4 = 1059, kDo5 = 1060, kAo1Scaling = 1067, kAo2Scaling = 1069,
};

// All positions are offsets from x, the left edge of the frame. With a width of 196, the frame at
// 13 ends at 209, just before the second one at 211.
void AddAnalogOutput(CTemplateBuilder& t, int x, const char* frame, int signal, const char* signalLabel, int scaling,
                     const char* scalingLabel, const char* scalingText, int polarity, const char* polarityLabel,
                     const char* polarityText, const char* actual, const char* terminal) {
    t.Frame(frame, x, 19, 196, 78).Group();
    t.Label(signalLabel, x + 6, 33, 22).List(signal, x + 30, 31, 110).Label(actual, x + 144, 33, 44);
    t.Label(scalingLabel, x + 6, 51, 22).Edit(scaling, x + 30, 49, 36).Label(scalingText, x + 70, 51, 100);
    t.Label(polarityLabel, x + 6, 69, 22).List(polarity, x + 30, 67, 60).Label(polarityText, x + 94, 69, 60);
    t.Label(terminal, x + 6, 84, 80);
}

// Frames are 78 wide and placed 80 apart, from 13 to 333. The last ends at 411, inside the outer
// frame's edge at 413.
void AddDigitalOutput(CTemplateBuilder& t, int x, const char* frame, int list, const char* label,
                      const char* terminal) {
    t.Frame(frame, x, 133, 78, 82).Group();
    t.Label(label, x + 5, 145, 30).List(list, x + 5, 157, 68);
    t.Label(terminal, x + 5, 174, 68, 28);
}

CDialogTemplate MakeOutputsLayout() {
    CTemplateBuilder t(COutputsPage::kTemplateId, 420, 250);
    t.Frame("analogOutputs", 7, 7, 406, 108).Group();
    AddAnalogOutput(t, 13, "frameAo1", kAo1Signal, "label1050", kAo1Scaling, "label1067", "scaling1067", kAo1Polarity,
                    "label1051", "polarity1051", "actual1050", "terminal1050");
    AddAnalogOutput(t, 211, "frameAo2", kAo2Signal, "label1053", kAo2Scaling, "label1069", "scaling1069",
                    kAo2Polarity, "label1054", "polarity1054", "actual1053", "terminal1053");
    t.Label("terminalCommon", 19, 101, 120);
    t.Frame("digitalOutputs", 7, 121, 406, 100).Group();
    AddDigitalOutput(t, 13, "frameDo1", kDo1, "label1056", "terminal1056");
    AddDigitalOutput(t, 93, "frameDo2", kDo2, "label1057", "terminal1057");
    AddDigitalOutput(t, 173, "frameDo3", kDo3, "label1058", "terminal1058");
    AddDigitalOutput(t, 253, "frameDo4", kDo4, "label1059", "terminal1059");
    AddDigitalOutput(t, 333, "frameDo5", kDo5, "label1060", "terminal1060");
    t.PageButtons(true, true);
    return t.Build();
}
} // namespace

const CDialogTemplate& COutputsPage::Layout() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every page made from it.
    static const CDialogTemplate layout = MakeOutputsLayout();
    return layout;
}

COutputsPage::COutputsPage(const CPageServices& services) : CWizDlg(Layout(), services) {}

void COutputsPage::DoDataExchange(CDataExchange& dx) {
    ExchangeComboIndex(dx, kAo1Signal, CParInfo::IndexOf(605));
    // The parameter numbers do not follow the order on screen: scaling is 607 and polarity 606,
    // and likewise 610 and 609 for the second output.
    ExchangeFloat(dx, kAo1Scaling, CParInfo::IndexOf(607));
    ExchangeComboIndex(dx, kAo1Polarity, CParInfo::IndexOf(606));
    ExchangeComboIndex(dx, kAo2Signal, CParInfo::IndexOf(608));
    ExchangeFloat(dx, kAo2Scaling, CParInfo::IndexOf(610));
    ExchangeComboIndex(dx, kAo2Polarity, CParInfo::IndexOf(609));
    // The position in this array picks the parameter: kDo1 goes with 611, kDo3 with 613 and kDo5
    // with 615. Reordering the entries would swap outputs.
    const int lists[] = {kDo1, kDo2, kDo3, kDo4, kDo5};
    for (int output = 0; output < 5; ++output)
        ExchangeComboIndex(dx, lists[output], CParInfo::IndexOf(611 + output));
}

} // namespace pvn::kolmar
