// The function generator of the actions section built from descriptions and ticked by hand: the
// values it writes to its parameter over periods of each function, the rate parameter, and the
// description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/DeclarativeUI/FunctionGenerator.h"

namespace {

using ui::FunctionGenerator;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Builds a function generator from a markup description, drives it by calling its timer callback
// and compares the values recorded by the fake parameter table. Make replaces the builder and root
// component and returns null when the build fails, which the error test relies on. Run then ticks
// the generator and returns what parameter 7 received, and Near turns expected floats into
// tolerant matchers. The parameter table outlives each generator, so values and recorded writes
// carry over unless they are reset.
class FunctionGeneratorTest : public WidgetTest
{
protected:
    FunctionGeneratorTest()
    {
        // Descriptions refer to parameters by name while the checks read them by id, so both names
        // must be set before Make is called.
        mParams[7].name = "pulse";
        mParams[8].name = "rate";
    }
    /** Builds a generator of parameter "pulse" with `attributes`; its extra parameters come from
        `more` ("multiple_params" children). */
    FunctionGenerator* Make(const std::string& attributes, const std::string& more = {})
    {
        // A builder builds one description: each generator gets a fresh one.
        mBuilder.reset();
        // The builder keeps a raw pointer to the root, so the old root may be replaced only after
        // the old builder is gone.
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        if (!Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {},
                   R"(<function-generator title="gen" )" + attributes + R"(><multiple_params param="pulse"/>)" + more +
                       "</function-generator>"))
            return nullptr;
        return dynamic_cast<FunctionGenerator*>(mBuilder->GetComponentListener("gen"));
    }
    /** The values written by `ticks` ticks. */
    std::vector<float> Run(FunctionGenerator& generator, int ticks)
    {
        // Drops writes left by an earlier run, so the result holds just the writes of these ticks.
        mParams[7].writes.clear();
        for (int i = 0; i < ticks; ++i)
            generator.timerCallback();
        return mParams[7].writes;
    }
    static std::vector<::testing::Matcher<float>> Near(const std::vector<float>& values)
    {
        std::vector<::testing::Matcher<float>> matchers;
        // Sine values at the quarter points are not exact in float, hence the tolerance.
        for (float v : values)
            matchers.push_back(::testing::FloatNear(v, 1e-5f));
        return matchers;
    }
};

TEST_F(FunctionGeneratorTest, EachFunctionWritesItsPeriodAndStartsAgain)
{
    struct Case
    {
        const char* attributes;
        std::vector<float> values;
    };
    // With 4 steps a period writes 5 values, both ends included, so the sixth tick begins again:
    // linear gives 0 to 1, then 0. The square has no such restart: it flips on each tick, so its
    // sixth value is 0.2 and not a second 0.9. The last row shows that limits of -1 and 3 give the
    // same values as no limits.
    const Case cases[] = {
        {R"(function-type="linear")", {0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f}},
        {R"(function-type="linear" reverse="1")", {1, 0.75f, 0.5f, 0.25f, 0, 1, 0.75f}},
        {R"(function-type="sine")", {0.5f, 1, 0.5f, 0, 0.5f, 0.5f, 1}},
        {R"(function-type="cosine")", {1, 0.5f, 0, 0.5f, 1, 1, 0.5f}},
        {R"(function-type="square" min-val="0.2" max-val="0.9")", {0.9f, 0.2f, 0.9f, 0.2f, 0.9f, 0.2f, 0.9f}},
        {R"(function-type="pure-sine")", {0, 1, 0, -1, 0, 0, 1}},
        {R"(function-type="linear" min-val="-1" max-val="3")", {0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f}},
    };
    for (const Case& c : cases) {
        FunctionGenerator* generator = Make(std::string(R"(increment-time="100" function-time="400" )") + c.attributes);
        ASSERT_NE(generator, nullptr) << c.attributes << BuildError();
        EXPECT_EQ(generator->GetSteps(), 4);
        EXPECT_TRUE(generator->isTimerRunning()) << "it runs from its construction";
        EXPECT_EQ(generator->getTimerInterval(), 100);
        EXPECT_THAT(Run(*generator, 7), ElementsAreArray(Near(c.values))) << c.attributes;
    }
}

TEST_F(FunctionGeneratorTest, ExponentialAndRandomStayInTheirRange)
{
    FunctionGenerator* generator =
        Make(R"(increment-time="10" function-time="100" function-type="exponential" min-val="0.2" max-val="0.6")");
    ASSERT_NE(generator, nullptr) << BuildError();
    // 100 / 10 is 10 steps, so 11 ticks cover one period from its first value to its last. The
    // curve ends at 1 - e^-5, about 0.9933 of the range, so the last value is near 0.5973 and
    // stays below the maximum of 0.6.
    const std::vector<float> rising = Run(*generator, 11);
    EXPECT_FLOAT_EQ(rising.front(), 0.2f);
    EXPECT_TRUE(std::is_sorted(rising.begin(), rising.end()));
    EXPECT_NEAR(rising.back(), 0.2f + (1.0f - std::exp(-5.0f)) * 0.4f, 1e-5f);
    generator = Make(R"(increment-time="10" function-time="100" function-type="random" min-val="0.2" max-val="0.6")");
    ASSERT_NE(generator, nullptr);
    // The range is half open: the minimum may be written, the maximum may not. 50 ticks run
    // through several periods.
    for (float v : Run(*generator, 50)) {
        EXPECT_GE(v, 0.2f);
        EXPECT_LT(v, 0.6f);
    }
}

TEST_F(FunctionGeneratorTest, TheRateParameterSlidesThePeriod)
{
    // Set before the build because the generator already takes its period from the rate at
    // construction: 1000 / 100 gives 10 steps, where the function-time of 400 would give 4.
    mParams[8].value = 0.0f;
    FunctionGenerator* generator = Make(R"(increment-time="100" function-time="400" max-time="1000" function-type="linear")",
                                        R"(<multiple_params param="rate"/>)");
    ASSERT_NE(generator, nullptr) << BuildError();
    EXPECT_EQ(generator->GetPeriod(), 1000) << "at 0 the period is the maximum time";
    EXPECT_EQ(generator->GetSteps(), 10);
    // Nothing notifies the generator of the new rate; the ticks pick it up themselves. The first
    // write is already 1, where a 10-step period would begin with 0.
    mParams[8].value = 1.0f;
    EXPECT_THAT(Run(*generator, 4), ElementsAreArray(Near({1, 0, 1, 0})))
        << "at 1 the period is one tick and the generator alternates";
    EXPECT_EQ(generator->GetPeriod(), 100);
    EXPECT_TRUE(mParams[8].writes.empty()) << "the rate parameter is only read";
}

TEST_F(FunctionGeneratorTest, DescriptionErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(function-time="400" function-type="linear")", "Attribute (increment-time) required not defined"},
        {R"(increment-time="100" function-type="linear")", "Attribute (function-time) required not defined"},
        {R"(increment-time="500" function-time="1000" function-type="linear")", "Invalid increment time for this action"},
        {R"(increment-time="0" function-time="1000" function-type="linear")", "Invalid increment time for this action"},
        {R"(increment-time="100" function-time="1000")", "Attribute (function-type) required not defined"},
        {R"(increment-time="100" function-time="1000" function-type="Sine")", "Invalid function type : Sine"},
        {R"(increment-time="100" function-time="1000" function-type="sine" min-val="0.8")",
         "Attribute (max-val) required not defined"},
        {R"(increment-time="100" function-time="1000" function-type="sine" min-val="0.8" max-val="0.3")",
         "Invalid range : min is higher than max"},
        {R"(increment-time="100" function-time="1000" function-type="sine" reverse="yes")", "required 0 or 1"},
    };
    for (const auto& [attributes, message] : cases) {
        EXPECT_EQ(Make(attributes), nullptr) << attributes;
        EXPECT_THAT(BuildError(), HasSubstr(message)) << attributes;
        // The log belongs to the fixture and survives the next Make, so a message left in it could
        // satisfy the following case.
        mLog.Clear();
    }
    // The increment must stay below half the function time: 500 of 1000 is refused above, while
    // 499 passes and 1000 / 499 is cut down to 2 steps.
    EXPECT_EQ(Make(R"(increment-time="499" function-time="1000" function-type="sine")")->GetSteps(), 2);
    // Make already attaches "pulse", so these two make three parameters; one written and one rate
    // parameter are the most accepted.
    EXPECT_EQ(Make(R"(increment-time="100" function-time="1000" function-type="sine")",
                   R"(<multiple_params param="rate"/><multiple_params param="rate"/>)"),
              nullptr);
    EXPECT_THAT(BuildError(), HasSubstr("Too many parameters attached to this function"));
}

} // namespace
