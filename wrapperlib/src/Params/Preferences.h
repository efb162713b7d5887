#pragma once
// Preferences: the values kept from one run of the host to the next and for all presets: the
// parameters the content marks "savedinpreffile" and the named GUI values the editor keeps
// through the preset manager. The file is "plugin.pref.xml" in the folder "tmp" beside the
// resources folder; a save writes a temporary file beside it and renames it into place, so a
// crash mid-write leaves the previous file whole.
//
// No lock: the edit controller uses it on the message thread only.

#include <map>
#include <string>
#include <vector>

#include "basictools/PathTools.h"

namespace Velmora::WrapperLib {

/** One stored parameter value, under the parameter's name from the content description. */
struct PreferenceEntry
{
    std::string mName;
    float mValue = 0.0f;
};

class Preferences
{
public:
    Preferences() = default;
    virtual ~Preferences() = default;

    /** Empties the lists, then reads the file: "param" elements append to the parameter list (a
        name may come twice), "gui" elements set GUI values, other elements are skipped; every
        child of the root needs "name" and "value". False, with an error line (category "gui"),
        when the file cannot be read, has no "rootnode" or cannot be parsed; the values read before
        a failure stay. False with only an information line when there is no file yet (a first
        start). */
    bool Load();

    /** Writes every parameter entry, then every GUI value, to the file. The file the last Load
        could not read, while it is still at the name unchanged, is first kept aside
        (".unreadable", numbered where that is taken); one another writer put there since is
        replaced. False, with a log line that says why, when it cannot be kept or written; the
        previous file is then untouched and the values stay. */
    bool Save();

    /** Empties the parameter list and the GUI values. */
    void Clear();

    /** The first entry of that name takes the value; without one a new entry is appended. */
    void SetValue(const std::string& name, float value);

    /** The GUI value of that name takes the value (created when missing). */
    void SetGuiValue(const std::string& name, float value);

    /** True and the value when a GUI value of that name exists; false, `outValue` untouched. */
    bool GetGuiValue(const std::string& name, float& outValue) const;

    /** The parameter entries in order of first insertion. */
    const std::vector<PreferenceEntry>& GetParamValues() const { return mParamValues; }

    /** True when the parameter list holds at least one entry. */
    bool HasParamValues() const { return !mParamValues.empty(); }

    /** The parent of the resources folder + "/tmp/plugin.pref.xml". */
    static std::string GetFilePath();

private:
    const std::string mParamElementName = "param";
    const std::string mGuiElementName = "gui";
    const std::string mNameAttribute = "name";
    const std::string mValueAttribute = "value";
    std::vector<PreferenceEntry> mParamValues;  ///< in order of first insertion
    std::map<std::string, float> mGuiValues;    ///< ordered by byte-wise name comparison
    bool mNotRead = false;                      ///< the last Load found a file it could not read
    PathTools::FileStamp mNotReadStamp;         ///< that file, as it was when the Load met it
};

} // namespace Velmora::WrapperLib
