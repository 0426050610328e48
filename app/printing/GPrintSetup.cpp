/*
 * Makes the shared printer on demand and picks between the installed prompt and a built-in one.
 */
#include "GPrintSetup.h"

#include <QCoreApplication>
#include <QPrinter>

#include "QtPrintPrompt.h"

namespace {
QPrinter* s_printer = nullptr;
IPrintPrompt* s_prompt = nullptr;

void DeletePrinter() {
    delete s_printer;
    s_printer = nullptr;
}
} // namespace

QPrinter& GPrintSetup::Printer() {
    if (!s_printer) {
        s_printer = new QPrinter(QPrinter::HighResolution);
        // Qt runs this while the application object is being destroyed; a QPrinter must not
        // outlive it.
        qAddPostRoutine(DeletePrinter);
    }
    return *s_printer;
}

IPrintPrompt& GPrintSetup::Prompt() {
    static QtPrintPrompt builtIn;
    return s_prompt ? *s_prompt : builtIn;
}

void GPrintSetup::SetPrompt(IPrintPrompt* prompt) { s_prompt = prompt; }
