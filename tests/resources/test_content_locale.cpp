// The product's content file read under a decimal-comma locale, as a host may leave the process:
// every parameter's default, range and curve is what the C locale reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CommaLocale.h"
#include "basictools/NumberText.h"
#include "log/LogTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora::WrapperLib;

namespace {

const std::string kContentFile = std::string(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml";

/** What the content gives one parameter, numbers in C form: its default, reset value, range,
    the curve at eleven points and the values its words name. */
std::string Numbers(const ParamDescriptor& d)
{
    using Velmora::NumberText::General;
    std::string text = d.mName + ":";
    if (d.mData.GetType() == ParamValue::kType_Float)
        text += " default " + General(d.mData.GetFloat(), 9);
    text += " reset " + General(d.mResetValue, 9) + " range " + General(d.mMapping.mMin, 9) + " " +
            General(d.mMapping.mMax, 9) + " curve";
    for (int i = 0; i <= 10; ++i)
        text += " " + General(d.mMapping.FromNormalized(static_cast<float>(i) / 10.0f), 9);
    for (const std::int32_t value : d.mValueTextValues)
        text += " " + std::to_string(value);
    if (d.mWhenOn != nullptr)
        text += " when on [" + Numbers(*d.mWhenOn) + "]";
    return text;
}

/** Loads a copy of the content file (the loader reads a path once a process) into fresh
    descriptor singletons: the numbers of every parameter, VST ones then internal ones. */
std::vector<std::string> LoadNumbers(const std::string& copyName)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/" + copyName;
    boost::filesystem::copy_file(kContentFile, path);
    InstrumentParamDescArray::DestroyInstance();
    ProcessorDescriptors::DestroyInstance();
    ContentLoader loader(0);
    EXPECT_EQ(loader.Load(path), ContentLoader::kParseOk);
    std::vector<std::string> numbers;
    const InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    for (std::uint32_t i = 0; i < set.GetNbVstParams(); ++i)
        numbers.push_back(Numbers(set.GetDescriptor(i)));
    for (std::uint32_t i = 0; i < set.GetNbInternalParams(); ++i)
        numbers.push_back(Numbers(set.GetDescriptor(i | InternalParamIds::kInternalParamFlag)));
    return numbers;
}

} // namespace

TEST(ContentLocale, EveryParameterReadsTheSameUnderACommaLocaleAsInC)
{
    std::vector<std::string> underComma;
    {
        ASSERT_COMMA_LOCALE(locale);
        underComma = LoadNumbers("comma.xml");
    }
    const std::vector<std::string> inC = LoadNumbers("c.xml");
    ASSERT_GT(inC.size(), 3000u);
    ASSERT_EQ(underComma.size(), inC.size());
    int differing = 0;
    for (std::size_t i = 0; i < inC.size(); ++i)
        if (underComma[i] != inC[i] && ++differing <= 5)
            ADD_FAILURE() << "under the comma locale " << underComma[i] << "\nin C " << inC[i];
    EXPECT_EQ(differing, 0);
    // The file's own defaults are there: an LFO speed starts at the middle of its range.
    bool found = false;
    for (const std::string& numbers : inC)
        if (numbers.rfind("Patch1_LFO1_SPEED: default 0.5 ", 0) == 0)
            found = true;
    EXPECT_TRUE(found);
}
