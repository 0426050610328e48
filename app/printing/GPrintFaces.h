#pragma once
// The one place that decides which installed face prints a report font: the
// face asked for when the machine has it; otherwise the condensed cut of DejaVu
// Serif for serif faces and of DejaVu Sans for all others, whose widths come
// close to those the reports' column widths were made for, and the plain cut
// when the condensed one is missing.
#include <QString>
#include <string>

class GPrintFaces {
public:
    static QString Resolve(const std::wstring& face);
    static bool IsSerif(const std::wstring& face);
};
