// The preset record: defaults, equality with its value tolerance and log line, and ordering.

#include <gtest/gtest.h>

#include <cmath>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tests/jucevelmoralib/Preset/PresetTestSupport.h"

namespace {

using namespace PresetTest;

TEST(PresetRecord, DefaultIdentity)
{
    const PresetDataId id;
    EXPECT_EQ(id.mType, "Unknown");
    EXPECT_TRUE(id.mName.empty() && id.mPack.empty() && id.mSoundDesigner.empty() && id.mComment.empty() &&
                id.mInstrumentVersion.empty() && id.mCharacteristics.empty());
    EXPECT_EQ(id.mInstrumentId, 0);
    EXPECT_EQ(id.mMode, Velmora::JuceVelmoraLib::kMode_Single);
    EXPECT_FALSE(id.mFactory || id.mFavorite);
    EXPECT_EQ(id.mTimeLastSave, 0u);
    EXPECT_EQ(id.mReserved0 + id.mReserved1 + id.mReserved2, 0);
    EXPECT_EQ(id, PresetDataId());
    EXPECT_FALSE(id < PresetDataId());
    // Empty texts leave their labels in place, so two blanks stand after "p :", and instrument 0
    // prints no name after "i :". Log expectations elsewhere in these tests search for pieces of
    // this same format.
    EXPECT_EQ(id.ToString(), "p :  sd :  pk :  i :  t : Unknown m : Single c : [] (User)");
}

TEST(PresetRecord, EqualityOfValuesAndWhatItLogs)
{
    LogEverything();
    const struct
    {
        const char* mCase;
        std::map<std::string, float> mOther;
        bool mEqual;
        const char* mLogged; // "" when nothing is logged
    } cases[] = {
        {"within the tolerance", {{"A", 0.5f + 0.000009f}, {"B", 1.0f}}, true, ""},
        {"apart by the tolerance", {{"A", 0.50001f}, {"B", 1.0f}}, false, "Preset are different A : 0.5 =/= A : 0.50001"},
        {"another name", {{"A", 0.5f}, {"C", 1.0f}}, false, "Preset are different B : 1 =/= C : 1"},
        {"one entry more", {{"A", 0.5f}, {"B", 1.0f}, {"C", 1.0f}}, false, ""},
    };
    // The base values are A = 0.5 and B = 1. A at 0.500009 is about 0.000009 away and still equal,
    // while 0.50001f is stored about 0.00001 away and already counts as apart. Entries are paired
    // in key order, so B against C is reported as a difference of names. A map with one entry more
    // is unequal without a line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCase);
        PresetData a;
        a.mValues = {{"A", 0.5f}, {"B", 1.0f}};
        PresetData b;
        b.mValues = c.mOther;
        CoutCapture log;
        EXPECT_EQ(a == b, c.mEqual);
        // Both operators run under the same capture, so the text is searched for the expected line
        // instead of being compared whole.
        EXPECT_EQ(a != b, !c.mEqual);
        if (*c.mLogged == '\0')
            EXPECT_EQ(log.Text(), "");
        else
            EXPECT_NE(log.Text().find(c.mLogged), std::string::npos) << log.Text();
    }

    PresetData nan;
    nan.mValues = {{"A", std::nanf("")}};
    EXPECT_EQ(nan, nan); // a difference that is not a number does not count as apart
}

TEST(PresetRecord, EveryOtherMemberTakesPartSilently)
{
    LogEverything();
    PresetData base = SampleSingle();
    // The base needs one child and one slot list, otherwise the variants that clear or edit an
    // existing entry would have nothing to change.
    base.mChildren = {PresetDataId()};
    base.mChildrenPerSlot = {{PresetDataId()}};
    std::vector<PresetData> variants(6, base);
    variants[0].mId.mReserved1 = 1;
    variants[0].mValues["VOLUME"] = 0.9f; // differs too, yet the identity decides first
    variants[1].mStringValues["Label"] = "z";
    variants[2].mStringValues["Other"] = "z";
    variants[3].mChildren.push_back(PresetDataId());
    // The outer list keeps its one slot and only the content of that slot goes, so the comparison
    // has to look inside the lists and not just at their number.
    variants[4].mChildrenPerSlot[0].clear();
    variants[5].mChildren[0].mMode = Velmora::JuceVelmoraLib::kMode_Group;
    for (const PresetData& variant : variants) {
        CoutCapture log;
        EXPECT_NE(base, variant);
        EXPECT_EQ(log.Text(), "");
    }
    EXPECT_FALSE(base < variants[0] || variants[0] < base); // reserved bytes do not order
}

TEST(PresetRecord, IdentitiesOrderUserFirstThenInstrumentPackAndName)
{
    PresetDataId factoryA;
    factoryA.mFactory = true;
    factoryA.mName = "A";
    PresetDataId userZ;
    userZ.mName = "Z";
    PresetDataId packB;
    packB.mPack = "B";
    packB.mName = "A";
    PresetDataId packA;
    packA.mPack = "A";
    packA.mName = "Z";
    // 19 comes before -1 below, which is the order of unsigned numbers: -1 read as 32 unsigned
    // bits is 4294967295.
    PresetDataId instrument19;
    instrument19.mInstrumentId = 19;
    PresetDataId instrumentMinus1;
    instrumentMinus1.mInstrumentId = -1;
    PresetDataId upper;
    upper.mName = "Z";
    PresetDataId high; // bytes above 0x7f order after ASCII
    high.mName = "\xc3\xa9";
    PresetDataId longer;
    longer.mName = "ZZ";

    // Each pair lets one key decide against the later ones: the user's "Z" precedes the factory
    // "A", and pack "A" with name "Z" precedes pack "B" with name "A". In the last pair a name
    // precedes a longer one that begins with it.
    const std::pair<PresetDataId, PresetDataId> ordered[] = {
        {userZ, factoryA}, {packA, packB}, {instrument19, instrumentMinus1}, {upper, high}, {upper, longer}};
    for (const auto& [lower, higher] : ordered) {
        EXPECT_TRUE(lower < higher) << lower.ToString() << " / " << higher.ToString();
        EXPECT_FALSE(higher < lower);
    }
    // Whole presets are ordered too: the empty name of the first comes before "B".
    PresetData a;
    PresetData b;
    b.mId.mName = "B";
    b.mValues["x"] = 1.0f;
    EXPECT_TRUE(a < b);
}

TEST(PresetRecord, RemoveNumberSuffix)
{
    // Only the last underscore matters, so "Bank_3_1" loses "_1" and keeps "_3". A digit must
    // follow it, but letters after the digits go as well, as in "Brass_2b". 99999999999 does not
    // fit in 32 bits, and that name stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"Brass_2", "Brass"}, {"Brass_2b", "Brass"}, {"Brass", "Brass"}, {"Brass_", "Brass_"},
        {"My_Pad", "My_Pad"}, {"Bank_3_1", "Bank_3"}, {"Big_99999999999", "Big_99999999999"}};
    for (const auto& [name, result] : cases)
        EXPECT_EQ(Velmora::JuceVelmoraLib::RemoveNumberSuffix(name), result) << name;
}

} // namespace
