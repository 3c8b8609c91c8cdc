// The command line as the application's start-up reads it.
#pragma once

#include "classlib/portable/shell_command_line.h"
#include "classlib/runtime_class.h"
#include "classlib/str.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    CCommandLineInfo();
    // One argument of the command line: isSwitch when it began with "/" or "-"
    // (text is what follows), isLast for the last one.
    virtual void ParseParam(const char* text, bool isSwitch, bool isLast);

    bool m_showSplash = true;
    bool m_runEmbedded = false;
    bool m_runAutomated = false;
    int m_shellCommand = FileNew;
    CString m_fileName;
    CString m_printerName;
    CString m_driverName;
    CString m_portName;

private:
    classlib::ShellCommandLine line_;
};
