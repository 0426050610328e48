#pragma once
// The command line as the program reads it: the standard switches only. Of the
// result, start-up uses whether the program was started for a DDE conversation.
#include <QStringList>

#include "CString.h"

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };

    // The arguments after the program's name; "-x" and the known "/x" are
    // switches, the first other argument is the file to open.
    void ParseCommandLine(const QStringList& arguments);

    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
};
