#pragma once
// The program's printer settings and its printing prompt. The printer is shared
// by every print job while the program runs, as the user's choice of printer,
// paper and copies in the print dialog stays for the next job; it is made on
// first use and deleted when the application object goes.
class IPrintPrompt;
class QPrinter;

class GPrintSetup {
public:
    // Printing to a file prints at this resolution (dots per inch), that of a
    // common office printer, so that reports laid out in dots look the same.
    static constexpr int kFileDotsPerInch = 600;

    static QPrinter& Printer();
    // The prompt of print jobs that were given none: the one installed, else Qt
    // dialogs without a parent.
    static IPrintPrompt& Prompt();
    // Installs the program's prompt (null: back to the built-in one); not owned.
    static void SetPrompt(IPrintPrompt* prompt);
};
