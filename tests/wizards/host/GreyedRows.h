#pragma once
// The rows a page's choices grey: a value typed into such a row while it was
// usable (the text "abc", which is no number) and greyed afterwards by the
// choice must not hold the page, since the page does not write it; the page
// writes what its choices leave in use, and nothing of the greyed row but the
// value the page gives it itself. Tried with Next and with Back (which writes
// the page as well), the way a user works the page, in a run of the host.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "CSheetDriver.h"
#include "CTarget.h"
#include "CWizardHost.h"

namespace greyedrows {

// A choice on the page: a list's entry, or a box ticked or cleared.
struct Choice {
    const char* control;   // object name: "value1401", "useDelays1"
    QString entry;         // the list's entry ("NOT SEL|NICHT GEW": the one shown); "on" or "off" for a box
};

constexpr int kAny = -1;

struct Write {
    WORD parameter;
    int value = kAny;   // raw; kAny when the page writes what the drive held
    bool operator==(const Write&) const = default;
};

struct Case {
    const char* name;
    std::vector<const char*> sections;   // the start page's boxes
    int page;                            // reached from the run's first page with Next
    Choice usable;                       // the choice that lets the row be typed into
    Choice greying;                      // the choice that greys it
    const char* row;                     // the greyed row's parameter, "1404"
    std::vector<Write> writes;           // what the page writes then, in order
};

using Writes = std::vector<Write>;

// Parameters the page writes with the values they hold, or as 0.
inline Writes Any(std::initializer_list<WORD> parameters) {
    Writes writes;
    for (const WORD parameter : parameters) writes.push_back({parameter});
    return writes;
}
inline Writes Zeros(std::initializer_list<WORD> parameters) {
    Writes writes;
    for (const WORD parameter : parameters) writes.push_back({parameter, 0});
    return writes;
}
inline Writes operator+(Writes first, const Writes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A case, written as a call so that a table of them reads one case a few lines.
inline Case Greyed(const char* name, std::vector<const char*> sections, int page, Choice usable, Choice greying,
                   const char* row, Writes writes) {
    return {name, std::move(sections), page, std::move(usable), std::move(greying), row, std::move(writes)};
}

inline bool Make(CSheetDriver& sheet, const Choice& choice) {
    if (choice.entry == "on" || choice.entry == "off") return sheet.SetChecked(choice.control, choice.entry == "on");
    for (const QString& entry : choice.entry.split('|'))
        if (sheet.Entries(choice.control).contains(entry)) return sheet.Choose(choice.control, entry);
    return false;
}

inline std::string Text(const QString& text) { return text.toStdString(); }

inline std::string Shown(const std::vector<Write>& writes) {
    std::string text;
    for (const Write& write : writes)
        text += " " + std::to_string(write.parameter) + "=" +
                (write.value == kAny ? std::string("*") : std::to_string(write.value));
    return text;
}

// The writes taken since the last clear, the values the case leaves open as any.
inline std::vector<Write> Taken(CWizardHost& host, const std::vector<Write>& expected) {
    std::vector<Write> taken;
    for (const CRecordedWrite& write : host.Writes()) {
        if (write.refused != 0) continue;
        int value = write.value;
        for (const Write& open : expected)
            if (open.parameter == write.parameter && open.value == kAny) value = kAny;
        taken.push_back({write.parameter, value});
    }
    return taken;
}

// One case with one button; what went wrong.
inline std::vector<std::string> TryCase(CWizardHost& host, CTarget& drive, const Case& c, const char* button) {
    std::vector<std::string> wrong;
    const std::string name = std::string(c.name) + ", " + button + ": ";
    const std::string value = std::string("value") + c.row;
    host.Prompt().Clear();
    host.RunWizard(drive, [&](CSheetDriver& sheet) {
        for (const char* section : c.sections)
            if (!sheet.SetChecked(section)) wrong.push_back(name + "no section " + section);
        sheet.Press("proceedButton");
        for (int step = 0; step < 20 && sheet.IsOpen() && sheet.ActivePage() != c.page; ++step)
            if (!sheet.Press("nextButton")) break;
        if (!sheet.IsOpen() || sheet.ActivePage() != c.page) {
            wrong.push_back(name + "the run does not reach page " + std::to_string(c.page));
            return;
        }
        if (!Make(sheet, c.usable))
            wrong.push_back(name + "no " + Text(c.usable.entry) + " in " + c.usable.control + ":" +
                            Text(sheet.Entries(c.usable.control).join("|")));
        if (!sheet.Type(value.c_str(), "abc")) wrong.push_back(name + "the row cannot be typed into");
        if (!Make(sheet, c.greying))
            wrong.push_back(name + "no " + Text(c.greying.entry) + " in " + c.greying.control + ":" +
                            Text(sheet.Entries(c.greying.control).join("|")));
        if (sheet.IsEnabled(value.c_str())) wrong.push_back(name + "the choice leaves the row usable");
        host.Prompt().Clear();
        host.ClearWrites();
        sheet.Press(button);
        if (sheet.IsOpen() && sheet.ActivePage() == c.page) wrong.push_back(name + "the page is held");
        for (const auto& record : host.Prompt().Records()) wrong.push_back(name + "told: " + record.text.ToUtf8());
        const std::vector<Write> taken = Taken(host, c.writes);
        if (taken != c.writes) wrong.push_back(name + "wrote" + Shown(taken) + " and not" + Shown(c.writes));
        if (sheet.IsOpen()) sheet.Press("cancelButton");
    });
    return wrong;
}

// Every case with Next and with Back; what went wrong. The reset puts the
// drive back as it was before each run, so no run sees another's choices.
inline std::vector<std::string> TryEvery(CWizardHost& host, CTarget& drive, const std::vector<Case>& cases,
                                         const std::function<void()>& reset = {}) {
    std::vector<std::string> wrong;
    for (const Case& c : cases)
        for (const char* button : {"nextButton", "backButton"}) {
            if (reset) reset();
            for (const std::string& line : TryCase(host, drive, c, button)) wrong.push_back(line);
        }
    return wrong;
}

}   // namespace greyedrows
