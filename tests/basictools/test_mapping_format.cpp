// The display texts of mapped values: automatic and fixed precisions, and the fine residue.

#include <gtest/gtest.h>

#include "basictools/math/mapping/PotardMappingUtils.h"

TEST(PotardMappingFormat, PrecisionsAndFineResidue)
{
    using Velmora::MappingTools::Mapping;
    struct Case
    {
        float x;
        int precision;
        const char* text;
    };
    const Case cases[] = {{0.0004f, -1, "0.000"}, {12.345f, -1, "12.3"}, {250.0f, -1, "250"}, {0.0f, -1, "0.00"},
                          {-3.14159f, -1, "-3.14"}, {64.25f, 1, "64.3"}, {-0.0001f, 2, "0.00"}};
    for (const Case& c : cases) {
        Mapping mapping;
        mapping.mPrecision = c.precision;
        EXPECT_EQ(PotardMappingUtils::FormatValue(mapping, c.x, false), c.text) << c.x;
    }
    Mapping mapping;
    mapping.mPrecision = 0;
    mapping.mFinePrecision = 1;
    EXPECT_NEAR(PotardMappingUtils::FineResidue(mapping, 64.3f), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(PotardMappingUtils::FineResidue(mapping, 64.0f), 0.0f);
}
