/*
 * Converts each command-line argument into the public fields. The shared shell parser keeps its
 * state in line_ across calls, and each call copies that state out, so the fields reflect every
 * argument seen so far.
 */
#include "classlib/cmdline.h"

CCommandLineInfo::CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char* text, bool isSwitch, bool isLast) {
    classlib::ParseShellArgument(line_, text, isSwitch, isLast);
    m_showSplash = line_.showSplash;
    m_runEmbedded = line_.runEmbedded;
    m_runAutomated = line_.runAutomated;
    // Maps the portable command onto this class's enum; a command not listed leaves m_shellCommand
    // unchanged.
    switch (line_.command) {
    case classlib::ShellCommand::FileNew: m_shellCommand = FileNew; break;
    case classlib::ShellCommand::FileOpen: m_shellCommand = FileOpen; break;
    case classlib::ShellCommand::FilePrint: m_shellCommand = FilePrint; break;
    case classlib::ShellCommand::FilePrintTo: m_shellCommand = FilePrintTo; break;
    case classlib::ShellCommand::FileDDE: m_shellCommand = FileDDE; break;
    case classlib::ShellCommand::AppUnregister: m_shellCommand = AppUnregister; break;
    case classlib::ShellCommand::FileNothing: m_shellCommand = FileNothing; break;
    }
    m_fileName = line_.fileName;
    m_printerName = line_.printerName;
    m_driverName = line_.driverName;
    m_portName = line_.portName;
}
