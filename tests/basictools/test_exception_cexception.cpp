// The toolbox exception: its text joins message, location and line, and the two throw macros
// fill the location from the source file or from an explicit text.

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Velmora::CException;

TEST(CException, TextJoinsMessageLocationAndLine)
{
    const CException e("Param Null", "wrapperlib/src/VST3/BaseController", 715);
    EXPECT_STREQ(e.what(), "Param Null(wrapperlib/src/VST3/BaseController::Line 715)");
    EXPECT_EQ(e.Message(), "Param Null");
    EXPECT_EQ(e.Location(), "wrapperlib/src/VST3/BaseController");
    EXPECT_EQ(e.Line(), 715);

    const CException copy = e; // thrown by value: the copy keeps the text
    EXPECT_STREQ(copy.what(), e.what());
}

TEST(CException, ThrowMacrosLocateTheThrow)
{
    int line = 0;
    try
    {
        line = __LINE__ + 1;
        HARVEN_THROW("bad " + std::string("value"));
    }
    catch (const std::exception& e) // caught as a standard exception
    {
        const auto* exception = dynamic_cast<const CException*>(&e);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->Message(), "bad value");
        EXPECT_EQ(exception->Location(), __FILE__);
        EXPECT_EQ(exception->Line(), line);
        EXPECT_EQ(std::string(e.what()), "bad value(" + std::string(__FILE__) + "::Line " + std::to_string(line) + ")");
    }

    try
    {
        line = __LINE__ + 1;
        HARVEN_THROW_AT("Cannot have a parent null", "Velmora::JuceVelmoraLib::MidiAssignable::Init");
    }
    catch (const CException& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot have a parent null(Velmora::JuceVelmoraLib::MidiAssignable::Init::Line " +
                                             std::to_string(line) + ")");
    }
}
