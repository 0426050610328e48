/*
 * Reduces the arguments to one command and one file name, reading them from left to right. The
 * last known switch decides the command, and the first argument that is no switch gives the file
 * name.
 */
#include "CCommandLineInfo.h"

#include "QtText.h"

namespace {
const QStringList kSwitches = {QStringLiteral("dde"),         QStringLiteral("p"),
                               QStringLiteral("pt"),          QStringLiteral("regserver"),
                               QStringLiteral("register"),    QStringLiteral("unregserver"),
                               QStringLiteral("unregister")};

// "-x" is a switch; "/x" only for the switches the program knows, as any other
// "/..." is an absolute file name.
bool IsSwitch(const QString& argument) {
    if (argument.startsWith(QLatin1Char('-'))) return true;
    // "/home/a.txt" leaves "home/a.txt", which is not in the list, so it counts as a file name;
    // "/P" leaves "p" and is a switch.
    return argument.startsWith(QLatin1Char('/')) && kSwitches.contains(argument.mid(1).toLower());
}
} // namespace

void CCommandLineInfo::ParseCommandLine(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        const bool isSwitch = IsSwitch(argument);
        if (!isSwitch) {
            if (m_strFileName.IsEmpty()) {
                m_strFileName = FromQString(argument);
                // A switch read earlier keeps its command: "-p a.txt" stays FilePrint, while
                // "a.txt" alone becomes FileOpen.
                if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
            }
            continue;
        }
        const QString name = argument.mid(1).toLower();
        if (name == QLatin1String("dde")) m_nShellCommand = FileDDE;
        else if (name == QLatin1String("p")) m_nShellCommand = FilePrint;
        else if (name == QLatin1String("pt")) m_nShellCommand = FilePrintTo;
        else if (name == QLatin1String("regserver") || name == QLatin1String("register")) m_nShellCommand = AppRegister;
        else if (name == QLatin1String("unregserver") || name == QLatin1String("unregister"))
            m_nShellCommand = AppUnregister;
    }
}
