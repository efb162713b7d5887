// The browser suites' own descriptions against the attribute names their readers declare.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jucevelmoralib/DescriptionAttributesCheck.h"
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

// Joins the browser's constants, panel and save popup into one XML document and expects the
// attribute check to report no unknown name.
TEST(DescriptionAttributes, OfTheBrowserSuitesAreNamesTheirReadersTake)
{
    const std::string description = std::string("<rootnode>") + BrowserOnDisplay::kBrowserConstants + "<components>" +
                                    BrowserOnDisplay::kBrowserDescription + BrowserOnDisplay::kBrowserPanel +
                                    BrowserOnDisplay::kSavePopupElement +
                                    "</components></rootnode>";
    // Comparing whole lists makes a failure print the names that were reported, not just their
    // number.
    EXPECT_EQ(DescriptionAttributesCheck::Unknown(description), std::vector<std::string>{});
}
