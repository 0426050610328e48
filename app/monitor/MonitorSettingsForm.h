#pragma once
// The Monitoring Settings dialog's controls as plain data: the texts of its
// edits, the states of its radios and check box, its two lists and which controls
// are enabled. The dialog's logic works on it; the window copies it in and out.
#include <vector>

#include "CString.h"

struct MonitorSettingsForm {
    enum class Field { None, Amount, Interval, MaxY, MinY, XAxisLength, Coefficient, StopValue };

    CString interval;       // 1046
    CString amount;         // 1156
    CString maxY;           // 1118; empty while Auto Y-axis is checked (the chart
    CString minY;           // 1119  fits its axis to the values it draws)
    CString xAxisLength;    // 1022
    CString coefficient;    // 1157
    CString stopValue;      // 1158
    CString stopDuration;   // 1044
    CString signalName;     // 1109

    bool manualYAxis = false;        // 1145
    bool autoYAxis = false;          // 1146
    bool pointMarks = false;         // 1122
    bool manualCoefficient = false;  // 1076
    bool autoCoefficient = false;    // 1077
    bool stopManually = false;       // 1073
    bool afterConditions = false;    // 1078

    std::vector<CString> signalList;    // 1062, one entry per chosen signal
    int signal = -1;                 // its selection
    int stopCondition = -1;          // 1045's selection (two entries)

    // Enabled states. A control of the signal part is enabled when the signal
    // part is and its own rule allows it.
    bool signalListEnabled = true;
    bool signalControlsEnabled = true;   // everything but the list, Select..., OK, Cancel
    bool yLimitsEnabled = true;          // 1118, 1119
    bool coefficientEnabled = true;      // 1157
    bool stopControlsEnabled = true;     // 1045, 1158, 1044

    // The edit that gets the focus, its text selected, after a refused value.
    Field focus = Field::None;
};
