/*
 * Checks the free functions that support the plug-in: loading progress, host name, state dump,
 * start preset and resource folders. A small fake host and a fixed preset supply known input, and
 * files are written to a temporary folder and read back. The resources and the log are reached
 * through shared instances whose settings outlast a test, so the tests that depend on the resource
 * folder set it themselves first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "ParamsTestSupport.h"
#include "basictools/Resources.h"
#include "log/LogTestSupport.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/Params/PlugInSupport.h"

using namespace Velmora::WrapperLib;
using Velmora::JuceVelmoraLib::PresetData;
using ParamsTest::LogCapture;

namespace {

/** A host that answers getName with a fixed text and result. */
class NamedHost : public Steinberg::Vst::IHostApplication
{
public:
    // FUNKNOWN_CTOR starts the reference count at 1. The tests create these hosts on the stack, so
    // that reference must never be released: the SDK's release deletes the object when the count
    // reaches zero.
    NamedHost(const char16_t* name, Steinberg::tresult result) : mName(name), mResult(result) { FUNKNOWN_CTOR }
    virtual ~NamedHost() = default;

    // Writes the text even when the result is a failure, so a caller that ignored the result would
    // return it. There is no length check; the text must fit in 127 units plus the terminator.
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        std::u16string text(mName);
        std::copy(text.begin(), text.end(), name);
        name[text.size()] = 0;
        return mResult;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void**) override
    {
        return Steinberg::kNotImplemented;
    }
    DECLARE_FUNKNOWN_METHODS

private:
    // Only the pointer is kept, so the text must outlive the host; the tests pass literals.
    const char16_t* mName;
    Steinberg::tresult mResult;
};
IMPLEMENT_FUNKNOWN_METHODS(NamedHost, Steinberg::Vst::IHostApplication, Steinberg::Vst::IHostApplication::iid)

PresetData SomePreset()
{
    PresetData preset;
    preset.mId.mName = "Brass";
    preset.mId.mPack = "Factory";
    preset.mId.mInstrumentId = 4;
    preset.mValues["Patch1_CUTOFF_LOW1"] = 0.25f;
    return preset;
}

} // namespace

TEST(PlugInSupport, LoadingStepValues)
{
    // Stages 1 to 4 give tenths, 5 jumps to 1.0, and the numbers beyond fall back to 0. The
    // comparison is exact, so a value computed by repeated addition could miss by its last bit.
    const struct { std::uint32_t mStage; float mValue; } cases[] = {
        {0, 0.0f}, {1, 0.1f}, {2, 0.2f}, {3, 0.3f}, {4, 0.4f}, {5, 1.0f}, {6, 0.0f}, {0xFFFFFFFFu, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(LoadingStepValue(c.mStage), c.mValue) << c.mStage;
}

TEST(PlugInSupport, HostApplicationName)
{
    EXPECT_EQ(GetHostApplicationName(nullptr), "");
    // A context that is no host application.
    Steinberg::IPtr<Steinberg::Vst::HostMessage> message = Steinberg::owned(new Steinberg::Vst::HostMessage());
    // The message object does not offer the host application interface, so the name is empty, as
    // it is for a null context.
    EXPECT_EQ(GetHostApplicationName(message), "");

    NamedHost named(u"Studio \u00C9", Steinberg::kResultOk);
    EXPECT_EQ(GetHostApplicationName(&named), "Studio \xC3\x89");
    // This host does write its text, so the empty result shows that the return code decides.
    NamedHost failing(u"Ignored", Steinberg::kResultFalse);
    EXPECT_EQ(GetHostApplicationName(&failing), "");
    NamedHost broken(u"\xDC00" u"A", Steinberg::kResultOk); // a lone surrogate
    // Caught by hand because the message of the exception is checked too, not just its type.
    try {
        GetHostApplicationName(&broken);
        ADD_FAILURE() << "no range error";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "bad conversion");
    }
}

TEST(PlugInSupport, StateDumpOnlyWhenTheStateCategoryIsAtDebug)
{
    TempFolder folder;
    Velmora::Resources::Instance()->SetResourcesFolder(folder.Path());
    const std::string path = folder.Path() + "/dump.bin";

    // At this point the category has not been set to debug, so no file may appear. The two checks
    // of the levels come after the call because it is what enters the category in the log.
    DumpStateToDebugFile(SomePreset(), "dump.bin");
    EXPECT_FALSE(boost::filesystem::exists(path));
    EXPECT_TRUE(CLog::Instance()->IsEnabled("state", CLog::kLevelWarning)); // entered at threshold 3
    EXPECT_FALSE(CLog::Instance()->IsEnabled("state", CLog::kLevelNotice));

    ParamsTest::ConfigureLog("state debug\n");
    DumpStateToDebugFile(SomePreset(), "dump.bin");
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.is_open());
    PresetData read;
    Velmora::JuceVelmoraLib::LoadPresetDataFromStream(read, file);
    // Reading the dump with the ordinary preset loader shows that it has the same format and holds
    // the whole record.
    EXPECT_EQ(read, SomePreset());

    DumpStateToDebugFile(SomePreset(), "missing-folder/dump.bin"); // ignored
}

TEST(PlugInSupport, StartPreset)
{
    TempFolder folder;
    {
        // The inner block closes the stream and so flushes the file before it is loaded below.
        std::ofstream good(folder.Path() + "/start.preset", std::ios::binary);
        Velmora::JuceVelmoraLib::SavePresetDataToStream(good, SomePreset());
        // Starts like a Boost text archive but holds no preset, so the file is found and the
        // failure comes from reading it.
        std::ofstream(folder.Path() + "/broken.preset", std::ios::binary) << "22 serialization::archive 18 garbage";
    }

    PresetData preset;
    EXPECT_TRUE(InitPresetPath("start.preset", folder.Path(), preset));
    EXPECT_EQ(preset, SomePreset()); // this product converts nothing

    // Read again, and after the file was written over: each time what the file holds then.
    EXPECT_TRUE(InitPresetPath("start.preset", folder.Path(), preset));
    EXPECT_EQ(preset, SomePreset());
    PresetData changed = SomePreset();
    changed.mId.mName = "Changed";
    {
        std::ofstream file(folder.Path() + "/start.preset", std::ios::binary | std::ios::trunc);
        Velmora::JuceVelmoraLib::SavePresetDataToStream(file, changed);
    }
    EXPECT_TRUE(InitPresetPath("start.preset", folder.Path(), preset));
    EXPECT_EQ(preset, changed);
    // The temporary stream is closed at the end of this statement, so the next load sees the
    // broken contents. That load must leave the record from the previous one untouched.
    std::ofstream(folder.Path() + "/start.preset", std::ios::binary | std::ios::trunc) << "22 serialization::archive 18 garbage";
    EXPECT_FALSE(InitPresetPath("start.preset", folder.Path(), preset));
    EXPECT_EQ(preset, changed);

    struct Case
    {
        const char* mFile;
        const char* mMessage;
    };
    // An empty name leaves just the folder and a slash as the path. That counts as not found,
    // although the folder exists.
    const Case failures[] = {
        {"", "Load preset failed [File not found] "},
        {"missing.preset", "Load preset failed [File not found] "},
        {"broken.preset", "Load preset failed [Bad file] "},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.mFile);
        LogCapture log;
        // The name differs from the one in the files, so a record filled in part before the
        // failure would not compare equal.
        PresetData untouched = SomePreset();
        untouched.mId.mName = "Before";
        PresetData record = untouched;
        EXPECT_FALSE(InitPresetPath(c.mFile, folder.Path(), record));
        EXPECT_EQ(record, untouched);
        EXPECT_TRUE(log.Contains(c.mMessage)) << log.Text();
        EXPECT_TRUE(log.Contains("[LOG] ## path = " + folder.Path() + "/" + c.mFile)) << log.Text();
    }
}

TEST(PlugInSupport, NoFurtherResourceFoldersForThisProduct)
{
    Velmora::Resources* resources = Velmora::Resources::Instance();
    resources->SetResourcesFolder("/tmp/harven-resources/");
    // The paths are built before they are noted down, so a difference found later can only come
    // from the call under test.
    resources->BuildSearchPaths();
    const std::vector<std::string> before = resources->GetSearchPaths();
    LogCapture log;
    AddCanterelResourcePaths();
    EXPECT_EQ(resources->GetSearchPaths(), before);
    EXPECT_EQ(resources->GetResourcesFolder(), "/tmp/harven-resources/");
    EXPECT_FALSE(log.Contains("Canterel"));
}
