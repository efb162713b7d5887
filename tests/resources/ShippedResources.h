// The resources the repository ships, read by the tests that check the editor against them.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "tests/resources/ExpandedDescription.h"

/** The repository's resources folder, with its final '/'. */
inline const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources/";

/** The whole content of a file; empty when it cannot be read. */
inline std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

/** The shipped GUI description with its arrays written out, as the builder makes its elements. */
inline const std::string& ShippedDescription()
{
    static const std::string description = ExpandedDescription::Read(kResources + "harven_vst3_gui.xml");
    return description;
}
