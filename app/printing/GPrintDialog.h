#pragma once
// The print dialog of a job: what it offers and the printer settings it edits.
// The settings are the program's shared printer (GPrintSetup), so the user's
// choice of printer stays for as long as the program runs.
class QPrinter;

struct GPrintDialog {
    QPrinter* printer = nullptr;
    int minPage = 1;
    int maxPage = 65535;
    int fromPage = 1;
    int toPage = 65535;
    bool offerPageRange = true;   // false: every page is printed
    bool offerSelection = false;
    bool offerPrintToFile = true;
};
