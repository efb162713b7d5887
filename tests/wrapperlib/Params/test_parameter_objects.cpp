/*
 * Checks parameter objects from two sides: what a host reads and converts, and what listeners are
 * told. Discrete and Continuous build the two kinds of parameter, Text fetches the displayed text,
 * and Recorder notes each notification and can run a callback from within it. Through that
 * callback the tests change the listener list or the value while a pass is still running. SetValue
 * both stores and notifies, whereas setNormalized only stores and NotifyListenersWithValue only
 * notifies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ParamsTestSupport.h"
#include "base/source/fstring.h"
#include "wrapperlib/src/Params/VstParam.h"

using namespace Velmora::WrapperLib;
using ParamsTest::LogCapture;
using Steinberg::Vst::String128;

namespace {

// Keeps each value as a plain float, so a test can compare the calls after the notified ParamValue
// is gone.
struct Recorder : IParamListener
{
    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) override
    {
        // The call is recorded before the callback runs, so a callback that sees a size of 1 knows
        // it is in the first call.
        mCalls.push_back({paramId, value.GetFloat(), changeType});
        if (mOnCall)
            mOnCall();
    }
    struct Call
    {
        std::uint32_t mId;
        float mValue;
        std::int32_t mType;
    };
    std::vector<Call> mCalls;
    // Optional; left empty, a notification is only recorded.
    std::function<void()> mOnCall;
};

// The items decide the number of steps: three items give a step count of 2, and a list of one or
// none gives 0.
VstParam Discrete(const std::vector<std::string>& items)
{
    return VstParam(7, true, "Wave", "", 0.0f, 1, items, 0, Velmora::MappingTools::Mapping());
}

VstParam Continuous(float min, float max)
{
    Velmora::MappingTools::Mapping mapping;
    mapping.mMin = min;
    mapping.mMax = max;
    return VstParam(3, false, "Cutoff", "Hz", 0.5f, 1, {}, 2, mapping);
}

// The buffer starts full of '#' and without a terminator, so the result is right only if toString
// writes the closing zero itself.
std::u16string Text(const VstParam& param, double normalized)
{
    String128 buffer;
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    param.toString(normalized, buffer);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

TEST(VstParam, ConstructionFillsTheHostInformation)
{
    VstParam param(12, false, "Cutoff", "Hz", 0.25f, 1, {"a", "b", "c"}, 4, Velmora::MappingTools::Mapping());
    const Steinberg::Vst::ParameterInfo& info = param.getInfo();
    EXPECT_EQ(info.id, 12u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.title)), u"Cutoff");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.shortTitle)), u"Cutoff");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.units)), u"Hz");
    // The step count is the number of items less one, 3 - 1 = 2, even though the second argument
    // is false here.
    EXPECT_EQ(info.stepCount, 2);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.25);
    EXPECT_EQ(info.unitId, 4);
    EXPECT_EQ(info.flags, 1);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 0.25);
    EXPECT_FLOAT_EQ(param.GetValue().GetFloat(), 0.25f);
    EXPECT_EQ(param.GetParamId(), 12u);

    // The name is kept whole, while the title is cut to 127 units because a String128 needs its
    // last place for the terminating zero.
    param.SetName(std::string(200, 'n'));
    EXPECT_EQ(param.GetName(), std::string(200, 'n'));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(param.getInfo().title)), std::u16string(127, u'n'));

    // One item gives 1 - 1 = 0 steps, and an empty list also gives 0 rather than -1.
    EXPECT_EQ(Discrete({"x"}).getInfo().stepCount, 0);
    EXPECT_EQ(Discrete({}).getInfo().stepCount, 0);
}

// Titles and units are the SDK string class's default conversion of the UTF-8 text, whichever
// way they are converted: plain ASCII, accented text, cut at 127 code units, empty.
TEST(VstParam, TextsAreTheSdkConversion)
{
    // Computes the expected text with the SDK itself, cut to what a String128 can hold. A null
    // result counts as empty text.
    const auto sdk = [](const std::string& text) {
        Steinberg::String converted(text.c_str());
        converted.toWideString(Steinberg::kCP_Default);
        const auto* wide = reinterpret_cast<const char16_t*>(converted.text16());
        return std::u16string(wide != nullptr ? wide : u"").substr(0, 127);
    };
    const auto wide = [](const Steinberg::Vst::TChar* text) {
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    };
    // The text of 120 letters and eight accented ones has 128 characters in 136 bytes. A cut at
    // 127 bytes before converting would leave three and a half accented letters, so the cut has to
    // follow the conversion.
    for (const std::string& text : {std::string("Cutoff"), std::string(), std::string("Fl\xC3\xBCgel \xC3\x96" "ffnung"),
                                    std::string(130, 'a'), std::string(120, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                                    std::string("\x7F~ 0")}) {
        VstParam param(1, false, text, text, 0.0f, 1, {}, 0, Velmora::MappingTools::Mapping());
        EXPECT_EQ(wide(param.getInfo().title), sdk(text)) << text;
        EXPECT_EQ(wide(param.getInfo().shortTitle), sdk(text)) << text;
        EXPECT_EQ(wide(param.getInfo().units), sdk(text)) << text;
        // A later rename has to convert exactly as the constructor does. For the text of 130
        // letters the added mark lies beyond the cut, so the title stays the same.
        param.SetName(text + "!");
        EXPECT_EQ(wide(param.getInfo().title), sdk(text + "!")) << text;
    }
}

TEST(VstParam, DiscreteConversions)
{
    const VstParam three = Discrete({"Saw", "Square", "Sine"});
    // Three items split the range 0 to 1 into equal thirds: 0.66 * 3 = 1.98 gives index 1 and 0.67
    // * 3 = 2.01 gives 2. At 1.0 the product is 3, which is held to the last index, and inputs
    // outside the range end on the first or last item. The 1e-6 keeps the row at one third clear
    // of rounding.
    const struct { double mNormalized; double mPlain; } plains[] = {
        {0.0, 0}, {0.33, 0}, {1.0 / 3.0 + 1e-6, 1}, {0.66, 1}, {0.67, 2}, {1.0, 2}, {-0.5, 0}, {7.0, 2},
    };
    for (const auto& c : plains)
        EXPECT_DOUBLE_EQ(three.toPlain(c.mNormalized), c.mPlain) << c.mNormalized;
    // The plain value is cut to a whole index and divided by the step count of 2, so 1.9 becomes 1
    // / 2 = 0.5. The result is not limited: 5 gives 2.5.
    const struct { double mPlain; double mNormalized; } normals[] = {{0, 0.0}, {1, 0.5}, {2, 1.0}, {5, 2.5}, {1.9, 0.5}};
    for (const auto& c : normals)
        EXPECT_DOUBLE_EQ(three.toNormalized(c.mPlain), c.mNormalized) << c.mPlain;
    // Every index must survive the round trip, for example 1 to 0.5 and back through 0.5 * 3 = 1.5
    // to 1.
    for (int index = 0; index < 3; ++index)
        EXPECT_DOUBLE_EQ(three.toPlain(three.toNormalized(index)), index);

    // A single item has a step count of 0, so the conversion must not divide by it; any plain
    // value gives 0.0.
    const VstParam one = Discrete({"Only"});
    EXPECT_DOUBLE_EQ(one.toNormalized(4), 0.0);
    EXPECT_DOUBLE_EQ(one.toPlain(0.7), 0.0);
    const VstParam none = Discrete({});
    // The result 0 is no valid index into an empty list, so the text for it has to be empty.
    EXPECT_DOUBLE_EQ(none.toPlain(0.9), 0.0);
    EXPECT_EQ(Text(none, 0.9), u"");

    EXPECT_EQ(Text(three, 0.5), u"Square");
    EXPECT_EQ(Text(Discrete({std::string(200, 'x')}), 0.0), std::u16string(127, u'x'));
    EXPECT_EQ(Text(Discrete({"\xC3\xA9t\xC3\xA9"}), 0.0), u"\u00E9t\u00E9"); // UTF-8 items
    // The byte 0xFF never occurs in UTF-8, so this item ends in an exception, not in altered text.
    // The literal is split because the b would otherwise be read as another hex digit.
    EXPECT_THROW(Text(Discrete({"a\xFF" "b"}), 0.0), std::range_error);
}

TEST(VstParam, FromString)
{
    const VstParam onOff = Discrete({"Off", "On"});
    const VstParam cutoff = Continuous(0.0f, 100.0f);
    struct Case
    {
        const VstParam* mParam;
        const char16_t* mText;
        bool mRead;
        double mNormalized;
    };
    // A discrete parameter accepts an item's exact name, case included, or its index as a whole
    // number with blanks around it; of two items, index 1 gives 1.0. A continuous one accepts a
    // comma or a point and maps back, 12.5 of 100 giving 0.125, with values below the range held
    // at 0.0.
    const Case cases[] = {
        {&onOff, u"On", true, 1.0},
        {&onOff, u"Off", true, 0.0},
        {&onOff, u"on", false, 0},
        {&onOff, u"1", true, 1.0},
        {&onOff, u" 1 ", true, 1.0},
        {&onOff, u" 1 word", false, 0}, // the text is read whole
        {&onOff, u"1e8", false, 0},
        {&onOff, u"2", false, 0},
        {&onOff, u"-1", false, 0},
        {&onOff, u"", false, 0},
        {&cutoff, u"12,5", true, 0.125},
        {&cutoff, u" 12.5 ", true, 0.125},
        {&cutoff, u"\u2212" u"12", true, 0.0}, // a minus sign, below the range
        {&cutoff, u"abc 3", false, 0},
        {&cutoff, u"3 abc", false, 0},
        {&cutoff, u"abc", false, 0},
    };
    for (const Case& c : cases) {
        // Narrowing each unit to char garbles the label of the row with the minus sign, but the
        // text under test is not affected.
        SCOPED_TRACE(std::string(c.mText, c.mText + std::char_traits<char16_t>::length(c.mText)));
        // No row expects -7.0, so a refused text that still wrote to the result would show.
        double out = -7.0;
        EXPECT_EQ(c.mParam->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(c.mText), out), c.mRead);
        if (c.mRead)
            EXPECT_NEAR(out, c.mNormalized, 1e-6);
        else
            EXPECT_EQ(out, -7.0);
    }
    double out = -7.0;
    EXPECT_FALSE(onOff.fromString(nullptr, out));
}

TEST(VstParam, ContinuousTextsShowTheMappedValueWithFourDecimalsWhileThePlainValueStaysNormalised)
{
    // The text is the mapped value: 0.5 in the range 0 to 880 reads 440.0000.
    EXPECT_EQ(Text(Continuous(0.0f, 1.0f), 0.5), u"0.5000");
    EXPECT_EQ(Text(Continuous(0.0f, 880.0f), 0.5), u"440.0000");
    // Hosts store and automate plain values: they stay the normalised ones, whatever the mapping.
    EXPECT_DOUBLE_EQ(Continuous(0.0f, 880.0f).toPlain(0.25), 0.25);
    EXPECT_DOUBLE_EQ(Continuous(0.0f, 880.0f).toNormalized(0.25), 0.25);
    double typed = -1.0;
    EXPECT_TRUE(Continuous(0.0f, 880.0f).fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(u"220"), typed)); // a typed value is mapped back
    EXPECT_DOUBLE_EQ(typed, 0.25);
    Continuous(0.0f, 1.0f).toString(0.5, nullptr); // a null buffer is ignored
}

TEST(VstParam, SetValueStoresByChangeType)
{
    struct Case
    {
        std::int32_t mType;
        float mValue;
        double mStored;
    };
    // Types 0 and 1 store 1.5 as it is, while 2, -1 and 4 show the value held to the range 0 to 1.
    // The row for type 3 lies inside the range and so is stored unchanged.
    const Case cases[] = {{0, 1.5f, 1.5}, {1, 1.5f, 1.5}, {2, 1.5f, 1.0}, {-1, 1.5f, 1.0}, {4, -0.5f, 0.0}, {3, 0.25f, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mType);
        VstParam param = Continuous(0.0f, 1.0f);
        Recorder recorder;
        param.RegisterListener(&recorder);
        param.SetValue(ParamValue(c.mValue), c.mType);
        EXPECT_DOUBLE_EQ(param.getNormalized(), c.mStored);
        ASSERT_EQ(recorder.mCalls.size(), 1u);
        // Listeners receive the stored value, not the one passed in: with type 2, 1.5 arrives as
        // 1.0.
        EXPECT_FLOAT_EQ(recorder.mCalls[0].mValue, static_cast<float>(c.mStored));
        EXPECT_EQ(recorder.mCalls[0].mType, c.mType);
        EXPECT_EQ(recorder.mCalls[0].mId, 3u);
    }

    // The host sets the value through the SDK: GetValue shows it without any notification.
    VstParam param = Continuous(0.0f, 1.0f);
    Recorder recorder;
    param.AddListener(&recorder);
    EXPECT_TRUE(param.setNormalized(0.75));
    EXPECT_FLOAT_EQ(param.GetValue().GetFloat(), 0.75f);
    EXPECT_TRUE(recorder.mCalls.empty());
}

TEST(BaseParameter, ListenersInRegistrationOrder)
{
    VstParam param = Continuous(0.0f, 1.0f);
    Recorder first, second, third;
    // Each recorder knows only its own calls, so the order between them is gathered here.
    std::vector<Recorder*> order;
    first.mOnCall = [&] { order.push_back(&first); };
    second.mOnCall = [&] { order.push_back(&second); };
    third.mOnCall = [&] { order.push_back(&third); };
    param.RegisterListener(&first);
    param.RegisterListener(&second);
    param.RegisterListener(&second); // twice: told twice
    param.RegisterListener(&third);
    param.SetValue(ParamValue(0.1f), 2);
    EXPECT_EQ(order, (std::vector<Recorder*>{&first, &second, &second, &third}));

    order.clear();
    // Removes one of the two registrations, so the next pass still tells this listener once.
    EXPECT_TRUE(param.RemoveListener(&second));
    param.NotifyListenersWithValue(ParamValue(0.9f), 6);
    EXPECT_EQ(order, (std::vector<Recorder*>{&first, &second, &third}));
    EXPECT_FLOAT_EQ(third.mCalls.back().mValue, 0.9f);
    EXPECT_FLOAT_EQ(static_cast<float>(param.getNormalized()), 0.1f); // not stored

    LogCapture log;
    // Takes away the remaining registration, so the removal after it finds nothing, returns false
    // and reports it.
    param.UnregisterListener(&second);
    EXPECT_FALSE(param.RemoveListener(&second));
    EXPECT_TRUE(log.Contains("could not find listener to remove "));
    EXPECT_TRUE(log.Contains("[ Velmora::WrapperLib::BaseParameter::RemoveListener ] "));
}

TEST(BaseParameter, ListenersChangingTheListDuringANotification)
{
    VstParam param = Continuous(0.0f, 1.0f);
    Recorder remover, skipped, last, late;
    // The pass goes by position in the live list. When the first listener removes itself, the
    // second moves to position 0 while the pass goes on to position 1, which now holds the last
    // one.
    remover.mOnCall = [&] {
        if (remover.mCalls.size() == 1)
            param.RemoveListener(&remover);
    };
    last.mOnCall = [&] {
        if (last.mCalls.size() == 1)
            param.AddListener(&late);
    };
    param.AddListener(&remover);
    param.AddListener(&skipped);
    param.AddListener(&last);
    param.SetValue(ParamValue(0.2f), 2);
    EXPECT_EQ(remover.mCalls.size(), 1u);
    EXPECT_TRUE(skipped.mCalls.empty()); // moved into the remover's place during the pass
    EXPECT_EQ(last.mCalls.size(), 1u);
    EXPECT_EQ(late.mCalls.size(), 1u); // added during the pass, told in it

    // A nested change: the outer pass goes on with the newer value.
    Recorder nester, after;
    VstParam other = Continuous(0.0f, 1.0f);
    // The check for the first call is needed because the inner SetValue notifies this listener
    // again; without it the calls would nest without end.
    nester.mOnCall = [&] {
        if (nester.mCalls.size() == 1)
            other.SetValue(ParamValue(0.8f), 2);
    };
    other.AddListener(&nester);
    other.AddListener(&after);
    other.SetValue(ParamValue(0.3f), 2);
    ASSERT_EQ(after.mCalls.size(), 2u);
    // The inner pass runs to its end first and delivers 0.8. The outer pass then reaches this
    // listener and also delivers 0.8, as 0.3 has been replaced by then.
    EXPECT_FLOAT_EQ(after.mCalls[0].mValue, 0.8f);
    EXPECT_FLOAT_EQ(after.mCalls[1].mValue, 0.8f);
}
