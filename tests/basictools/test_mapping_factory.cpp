// The curve factory: tag parsing, the class each name selects, the shared cache and the texts of
// malformed tags.

#include "basictools/CException.h"
#include "basictools/math/mapping/BipolarExpPotardMapping.h"
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"
#include "basictools/math/mapping/Mapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"
#include "basictools/math/mapping/PotAMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/QuenlarPotardMapping.h"
#include "basictools/math/mapping/TimeTableMappings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <typeindex>
#include <typeinfo>
#include <vector>

using namespace Velmora::MappingTools;

namespace {

const std::string kQuenlarTagError = " - Expected: QuenlarTable(table), where table can be Qlar50Herz, "
                                     "QlarDecayAdjust, QlarHarmonic, Qlar100_0, Qlar25_000Semitones or Qlar30_000";
const std::string kOrderTagError =
    " - Expected: Type(Order,Center), where order is a float and type can be X,InvX,Exp,BipolarExp,BipolarX";

// The message of the exception CreatePotardMapping throws for the tag; checks where it was raised.
std::string CreationError(const std::string& tag, const std::string& location)
{
    try {
        CreatePotardMapping(tag);
    } catch (const Velmora::CException& e) {
        EXPECT_EQ(e.Location(), location) << tag;
        EXPECT_EQ(std::string(e.what()), e.Message() + "(" + location + "::Line " + std::to_string(e.Line()) + ")");
        return e.Message();
    }
    ADD_FAILURE() << tag << " did not throw";
    return {};
}

} // namespace

TEST(MappingFactory, NamesSelectTheirCurveClasses)
{
    struct Case
    {
        const char* mTag;
        std::type_index mType;
    };
    const Case kCases[] = {
        {"linear", typeid(PolynomialPotardMapping)},
        {"X(2)", typeid(PolynomialPotardMapping)},
        {"InvX(2)", typeid(InvPolynomialPotardMapping)},
        {"Exp(3)", typeid(ExponentialPotardMapping)},
        {"BipolarExp(3)", typeid(BipolarExpPotardMapping)},
        {"BipolarX(2)", typeid(BipolarPolynomialPotardMapping)},
        {"BipolarVariableCenterInvPow(3,0.25)", typeid(BipolarVariableCenterInvPowPotardMapping)},
        {"PotA", typeid(PotAMapping)},
        {"EnveloppeTime", typeid(EnveloppeTimeMapping)},
        {"MixerTime", typeid(MixerTimeMapping)},
        {"QuenlarTable(Qlar30_000)", typeid(Velmora::Quenlar::QuenlarPotardMapping)},
        // The curves without arguments ignore what follows their name in parentheses.
        {"PotA(anything)", typeid(PotAMapping)},
    };
    for (const Case& c : kCases) {
        const IPotardMapping* curve = CreatePotardMapping(c.mTag);
        ASSERT_NE(curve, nullptr) << c.mTag;
        EXPECT_EQ(std::type_index(typeid(*curve)), c.mType) << c.mTag;
        EXPECT_EQ(curve->mTag, c.mTag);
    }
}

TEST(MappingFactory, EqualTagsShareOneCurveObject)
{
    IPotardMapping* first = CreatePotardMapping("Exp(3)");
    EXPECT_EQ(CreatePotardMapping("Exp(3)"), first);
    // The cache is keyed by the text, not by the curve it describes.
    EXPECT_NE(CreatePotardMapping("Exp(3.0)"), first);
    EXPECT_NE(CreatePotardMapping("Exp(4)"), first);
    EXPECT_EQ(CreatePotardMapping("QuenlarTable(Qlar50Herz)"), CreatePotardMapping("QuenlarTable(Qlar50Herz)"));
}

TEST(MappingFactory, ConcurrentCallersGetTheSameCurve)
{
    constexpr int kThreads = 8;
    std::vector<IPotardMapping*> seen(kThreads, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, &go, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < 200; ++round)
                seen[t] = CreatePotardMapping("BipolarExp(" + std::to_string(round % 20) + ".5)");
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t], CreatePotardMapping("BipolarExp(19.5)"));
}

TEST(MappingFactory, TypeNameIsTheTextBeforeTheLastParenthesis)
{
    EXPECT_EQ(PotardMappingUtils::MappingTypeName("X(2)"), "X");
    EXPECT_EQ(PotardMappingUtils::MappingTypeName("BipolarVariableCenterInvPow(3,0.25)"),
              "BipolarVariableCenterInvPow");
    EXPECT_EQ(PotardMappingUtils::MappingTypeName("EnveloppeTime"), "EnveloppeTime");
    EXPECT_EQ(PotardMappingUtils::MappingTypeName("A(b)(c)"), "A(b)");
    EXPECT_EQ(PotardMappingUtils::MappingTypeName(""), "");
}

TEST(MappingFactory, OrderAndCentreAreReadFromTheArgumentList)
{
    struct Case
    {
        const char* mTag;
        float mOrder;
        float mCenter;
    };
    const Case kCases[] = {
        {"X", 1.0f, 0.5f},
        {"X(2)", 2.0f, 0.5f},
        {"BipolarVariableCenterInvPow(3,0.25)", 3.0f, 0.25f},
        {"BipolarVariableCenterInvPow( 3 , 0.25)", 3.0f, 0.25f}, // blanks before a number, text after it
        {"X(+1.5e1)", 15.0f, 0.5f},
        {"X(-2)", -2.0f, 0.5f},
        {"X(2.5abc)", 2.5f, 0.5f},
        {"X(2,3,0.75)", 2.0f, 0.75f}, // the last "," divides: "2,3" reads as 2
        {"X(7]", 7.0f, 0.5f},         // the closing character is dropped, whatever it is
    };
    for (const Case& c : kCases) {
        float order = 0.0f;
        float center = 0.0f;
        PotardMappingUtils::ParseOrderAndCenter(c.mTag, order, center);
        EXPECT_FLOAT_EQ(order, c.mOrder) << c.mTag;
        EXPECT_FLOAT_EQ(center, c.mCenter) << c.mTag;
    }
}

TEST(MappingFactory, MalformedTagsThrowTheirTexts)
{
    const std::string kUtils = "basictools/math/mapping/PotardMappingUtils";
    EXPECT_EQ(CreationError("QuenlarTable(Qlar50Herz", kUtils),
              "Not well formed mapping tag QuenlarTable(Qlar50Herz" + kQuenlarTagError);
    EXPECT_EQ(CreationError("QuenlarTable", kUtils), "Not well formed mapping tag QuenlarTable" + kQuenlarTagError);
    EXPECT_EQ(CreationError("QuenlarTable(Foo)", kUtils),
              "Not well formed mapping tag QuenlarTable(Foo)" + kQuenlarTagError);
    EXPECT_EQ(CreationError("Foo(2)", kUtils), "Potard Mapping not found Foo(2)");
    EXPECT_EQ(CreationError("x(2)", kUtils), "Potard Mapping not found x(2)"); // names are case-sensitive
    EXPECT_EQ(CreationError("X()", kUtils), "Not well formed mapping tag X()" + kOrderTagError);
    EXPECT_EQ(CreationError("X(", kUtils), "Not well formed mapping tag X(" + kOrderTagError);
    EXPECT_EQ(CreationError("X(1e60)", kUtils), "Not well formed mapping tag X(1e60)" + kOrderTagError);
    EXPECT_EQ(CreationError("BipolarVariableCenterInvPow(2,)", kUtils),
              "Not well formed mapping tag BipolarVariableCenterInvPow(2,)" + kOrderTagError);
    // The argument list is checked before the name.
    EXPECT_EQ(CreationError("Foo(abc)", kUtils), "Not well formed mapping tag Foo(abc)" + kOrderTagError);
    // A failed tag leaves nothing behind: it fails again the same way.
    EXPECT_EQ(CreationError("Foo(2)", kUtils), "Potard Mapping not found Foo(2)");
}

TEST(MappingFactory, OrdersAndCentresOutsideTheCurvesDomainAreRefused)
{
    const std::string kUtils = "basictools/math/mapping/PotardMappingUtils";
    for (const char* tag : {"X(nan)", "X(inf)", "X(0)", "X(-1)", "InvX(-inf)", "InvX(0)", "BipolarX(-2)",
                            "Exp(0)", "Exp(nan)", "Exp(100)", "Exp(1e-30)", "BipolarExp(0)", "BipolarExp(-inf)",
                            "BipolarVariableCenterInvPow(0,0.25)", "BipolarVariableCenterInvPow(2,0)",
                            "BipolarVariableCenterInvPow(2,1)", "BipolarVariableCenterInvPow(2,nan)",
                            "BipolarVariableCenterInvPow(2,-0.5)"})
        EXPECT_EQ(CreationError(tag, kUtils), std::string("Not well formed mapping tag ") + tag + kOrderTagError);

    // Just inside the domains, a mapping gives finite values both ways.
    for (const char* tag : {"X(0.001)", "InvX(1000)", "Exp(-80)", "Exp(80)", "BipolarExp(-3)",
                            "BipolarVariableCenterInvPow(0.5,0.001)", "BipolarVariableCenterInvPow(4,0.999)"}) {
        Mapping mapping;
        mapping.mCurve = CreatePotardMapping(tag);
        for (float x = 0.0f; x <= 1.0f; x += 0.125f) {
            EXPECT_TRUE(std::isfinite(mapping.FromNormalized(x))) << tag << " " << x;
            EXPECT_TRUE(std::isfinite(mapping.ToNormalized(x))) << tag << " " << x;
        }
    }
}
