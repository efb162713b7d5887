#pragma once
// The logger's lines while alive, with every category of the GUI library let through from level 0
// and standard output kept quiet.

#include <string>

#include "log/Log.h"
#include "log/LogTestSupport.h"

class GuiLogCapture : public LogCapture
{
public:
    GuiLogCapture()
    {
        TempFolder folder;
        const std::string conf = folder.Path() + "/log.conf";
        WriteTextFile(conf, "internal debug\ndescription debug\ngui debug\n");
        CLog::Instance()->ParseConfFile(conf);
    }

private:
    CoutCapture mQuiet;
};
