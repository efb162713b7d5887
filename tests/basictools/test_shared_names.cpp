/*
 * Pins the values of shared constants, so that a changed identifier, name, character set or table
 * order fails here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "basictools/SharedNames.h"

using namespace Velmora::SharedNames;

TEST(SharedNames, ClassIdentifiersHoldTheirFourCharactersFirstInTheTopByte)
{
    // 'V' is 0x56 and lands in the top byte, 'm' (0x6D) in the lowest, whatever the machine's byte
    // order.
    EXPECT_EQ(FourCharWord("Velm"), 0x56656C6Du);
    const ClassIdWords processor = {0x56656C6Du, 0x56495A49u, 0x48525633u, 0x50726F63u};
    // Differs from the processor's identifier in the last word only.
    const ClassIdWords controller = {0x56656C6Du, 0x56495A49u, 0x48525633u, 0x4374726Cu};
    EXPECT_EQ(kProcessorClassId, processor);
    EXPECT_EQ(kControllerClassId, controller);
}

TEST(SharedNames, ComposedNamesFollowTheirFirstPart)
{
    EXPECT_EQ(std::string(kSlotChoice), std::string(kSlot) + "Choice");
    EXPECT_EQ(std::string(kSlotTransfer), std::string(kSlot) + "Transfer");
}

TEST(SharedNames, FileNameCharactersAreTheSeventyFourSafeOnes)
{
    const std::string allowed = kFileNameCharacters;
    EXPECT_EQ(allowed.size(), 74u);
    // A set drops duplicates, so an equal size proves that no character is listed twice.
    EXPECT_EQ(std::set<char>(allowed.begin(), allowed.end()).size(), 74u);
    for (const char c : std::string("/\\:*?\"<>|"))
        EXPECT_EQ(allowed.find(c), std::string::npos) << c;
    for (const char c : std::string("azAZ09._- (){}[]&'"))
        EXPECT_NE(allowed.find(c), std::string::npos) << c;
}

TEST(SharedNames, SignatureAndCurveNamesInTheirOrder)
{
    EXPECT_STREQ(kSignalSignatureNames[0], "e_void_void");
    EXPECT_STREQ(kSignalSignatureNames[3], "e_void_int_float");
    EXPECT_STREQ(kSignalSignatureNames[8], "e_void_double_double");
    // Sorted without regard to case, hence "linear" after "InvX". The comparison itself is exact,
    // so even a respelled name fails.
    const char* curves[] = {"BipolarExp", "BipolarVariableCenterInvPow", "BipolarX", "EnveloppeTime", "Exp",
                            "InvX", "linear", "MixerTime", "PotA", "QuenlarTable", "X"};
    for (std::size_t i = 0; i < kNbMappingCurveNames; ++i)
        EXPECT_STREQ(kMappingCurveNames[i], curves[i]);
}
