// Two plug-in instances in two processes on one database file: both index, write and read at
// once; no statement fails on the locked file and no row is lost.

#include <gtest/gtest.h>

#include <cstdio>

#include "BrowserTestSupport.h"

using namespace BrowserTest;

// Two popen workers and the test's own controller meet on one database file. The workers start
// side by side and are read to the end, and only after both have exited does this process open the
// file and count rows, so the totals are final.
TEST(PresetDatabaseSharing, TwoProcessesIndexWriteAndReadOneFileAtOnce)
{
    PresetRoot tree;
    for (int i = 0; i < 40; ++i)
        tree.Write("Factory", "Pack" + std::to_string(i % 3), "Shared" + std::to_string(i));
    const int perProcess = 120;
    const std::string command = std::string(HARVEN_PRESET_DB_WORKER) + " '" + tree.DatabasePath() + "' ";
    // popen returns without waiting, which lets the second worker start while the first runs; 2>&1
    // brings error text into the output searched below.
    FILE* first = popen((command + "alpha " + std::to_string(perProcess) + " 2>&1").c_str(), "r");
    FILE* second = popen((command + "beta " + std::to_string(perProcess) + " 2>&1").c_str(), "r");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::string output;
    char buffer[512];
    for (FILE* process : {first, second})
        while (fgets(buffer, sizeof buffer, process) != nullptr)
            output += buffer;
    const int firstStatus = pclose(first);
    const int secondStatus = pclose(second);
    EXPECT_EQ(firstStatus, 0) << output;
    EXPECT_EQ(secondStatus, 0) << output;
    EXPECT_EQ(output.find("database is locked"), std::string::npos) << output;

    PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", false, false);
    // The 40 tree presets plus 120 from each worker make 280.
    EXPECT_EQ(controller.getPresetCount(), 40u + 2 * perProcess);
    Database& database = controller.GetDatabase();
    EXPECT_EQ(One(database, "SELECT COUNT(*) FROM Preset_Id WHERE name LIKE 'alpha%'"), std::to_string(perProcess));
    EXPECT_EQ(One(database, "SELECT COUNT(*) FROM Preset_Id WHERE name LIKE 'beta%'"), std::to_string(perProcess));
    EXPECT_FALSE(database.checkIntegrity());
}
