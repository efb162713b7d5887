#pragma once
// ParamMappingMgr: the macro and mapping pages of the edit controller. A few host-visible controls
// of slot 0 drive other parameters: macros move several destinations, each by a signed amount,
// and mapped controls stand in for one chosen destination. Which destination a control drives is
// held in mapping parameters of the instrument, so it is saved with presets and host state.
//
// The mapping configuration file "mapping.pref.xml" of the resources folder lists, for every
// family of mapping parameters, the destinations a user may choose from, by page (one page, one
// per instrument, or one per slot), whether an unset mapping takes a destination by default, and
// the prefixes shown before a destination's name. It is read once, during Initialize.
//
// Everything runs on the controller's message thread; nothing is locked. The manager's own writes
// re-enter it synchronously through its listener registrations; change types 7 and 8 keep those
// re-entries from recomputing what is being written.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "wrapperlib/src/Params/ParamInterface.h"

namespace Velmora
{
namespace JuceVelmoraLib
{
class IPresetManager;
}
namespace WrapperLib
{

class IParamManager;
class InstrumentParamDescProxy;

struct MappingDestination
{
    std::string mName;        ///< the destination parameter's name in the content description
    bool mSelectable = true;  ///< offered in the choice list; still counts for default mappings
};

struct MappingFamily
{
    static constexpr std::int32_t kKindDest = 0;       ///< one page
    static constexpr std::int32_t kKindInstrument = 1; ///< a page per instrument identifier 0-19
    static constexpr std::int32_t kKindSlot = 2;       ///< a page per slot
    static constexpr std::int32_t kDestSlotCurrent = -1; ///< destinations in the mapped parameter's slot
    static constexpr std::int32_t kDestSlotAny = -2;     ///< a destination identifier of any slot

    std::string mName;
    std::int32_t mKind = kKindDest;
    std::vector<std::vector<MappingDestination>> mPages;
    bool mDefaultMapping = true;
    std::vector<std::string> mPrefixes = std::vector<std::string>(3); ///< slots 0, 1 and 2
    bool mAllowEmpty = true;
    std::int32_t mDestSlot = kDestSlotCurrent;
};

/** What the manager needs of an editor's parameter selector: it sets the selector's text. */
class IMappingSelector
{
public:
    virtual ~IMappingSelector() = default;
    virtual void SetText(const std::string& text) = 0;
    /** The destination position the selector shows; -1 for none. */
    virtual std::int32_t GetMappingIndex() const = 0;
    /** The selector shows the destination's slot prefix before its name. */
    virtual bool ShowsPrefix() const = 0;
    /** The manager shuts down: it forgets the selector, which must not call it again. */
    virtual void OnMappingManagerGone() {}
};

class ParamMappingMgr : public IParamListener
{
public:
    /** Pages of a family of kind "instrument". */
    static constexpr std::size_t kNbInstrumentPages = 20;
    static constexpr std::uint32_t kNbSlots = 3;

    /** Change types of the manager's writes. */
    static constexpr std::int32_t kChangeOwn = 2;         ///< ordinary writes
    static constexpr std::int32_t kChangeDestination = 7; ///< destination values computed from macros
    static constexpr std::int32_t kChangeBaseCopy = 8;    ///< base values copied into mapped controls

    /** `params` and `descProxy` are the controller's (not owned); both may be null when only the
        configuration file is read. */
    explicit ParamMappingMgr(IParamManager* params = nullptr, InstrumentParamDescProxy* descProxy = nullptr);
    ~ParamMappingMgr() override;
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    /** Reads the resources folder's "/mapping.pref.xml" into the family list; true when the whole
        file was read. Every fault is logged (category "parameters") and answers false; the
        families read before it stay. */
    bool LoadConfig();

    /** The families in file order, blocks expanded. */
    const std::vector<MappingFamily>& GetFamilies() const { return mFamilies; }

    // --- life cycle (the controller) ---------------------------------------------------------

    /** Start-up, once: listens to the preset manager, reads the configuration, indexes the mapped
        parameters, macros and macro-name parameters and listens to the mapping view's reserved
        parameters. */
    void Initialize(JuceVelmoraLib::IPresetManager* presetManager);
    /** Initialize's steps after joining the preset manager; without one the current preset counts
        as a single. */
    void IndexParameters();
    /** The parameters of a slot have been (re)created with that instrument (0 when none). */
    bool LoadSlot(std::uint32_t slot, std::int32_t instrumentIndex);
    /** Forgets a slot's mapping parameters and clears the mappings that lead into it. */
    bool ResetSlot(std::uint32_t slot);
    void Shutdown();
    /** SetParamFromX's hook after it applied a change to a mappable parameter. */
    void OnMappedParamChanged(std::int32_t paramId, const ParamValue& value, std::int32_t changeType);

    // --- listener entry points ---------------------------------------------------------------

    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) override;
    void OnCurrentPresetChanged();

    // --- assignment (the controller's parameter selection) -----------------------------------

    std::int32_t SetMappingTarget(std::int32_t paramId, bool publish);
    void AssignSelectedParameter(std::int32_t paramId);
    bool GetSingleDestination(std::int32_t mappedId, std::int32_t& outDestination) const;
    bool IsMapAssignModeOn() const { return mMapAssignMode; }
    bool IsMacroAssignModeOn() const { return mMacroAssignMode; }
    std::int32_t GetAssignTarget() const { return mAssignTarget; }

    // --- editor queries ----------------------------------------------------------------------

    void RegisterSelector(const std::string& mappedParamName, IMappingSelector* selector);
    /** Forgets `selector` wherever it is registered (a selector going away calls it). */
    void UnregisterSelector(IMappingSelector* selector);
    /** (destination name, display text) of every entry the user may choose. */
    std::vector<std::pair<std::string, std::string>> GetMappingChoices(std::int32_t mappedId, bool withPrefix);
    std::vector<std::pair<std::string, std::string>> GetMappingChoices(const std::string& mappedName,
                                                                       bool withPrefix);
    /** Maps the named control's position to the destination of that name ("-" clears it); false
        when the lookup slot has no parameter of that name. */
    bool ResolveMappedParam(const std::string& mappedName, const std::string& destinationName, std::int32_t position,
                            std::int32_t indirections);
    bool GetMacroIndex(std::int32_t paramId, std::int32_t& outIndex) const;
    bool GetMacroIndex(const std::string& paramName, std::int32_t& outIndex) const;
    std::int32_t GetEditedMacroIndex() const;
    void SetEditedMacroIndex(std::int32_t index);
    /** The name the editor shows for a mappable parameter. */
    std::string GetDisplayText(std::int32_t paramId, bool withPrefix) const;

    const std::vector<std::int32_t>& GetMacroIds() const { return mMacroIds; }
    const std::vector<std::string>& GetMacroNames() const { return mMacroNames; }
    std::uint32_t GetCurrentSlot() const { return mCurrentSlot; }

private:
    using Node = rapidxml::xml_node<>;

    /** Single mappings followed from one control to the next stop after this many steps, so that
        a mapping leading back to its own control ends instead of recursing without end. */
    static constexpr std::uint32_t kMaxChain = 16;

    struct MappedParamInfo
    {
        std::size_t mFamily = 0; ///< index into mFamilies
        std::string mMappingParamName;
        std::string mAmountParamName;
        std::uint64_t mNbMapping = 1;
        std::int32_t mMappedSlot = -1; ///< negative: follow mCurrentSlot
    };
    struct FamilyParams
    {
        std::vector<std::int32_t> mMappingParamIds;
        std::vector<std::int32_t> mOwnerIds;
        std::vector<std::int32_t> mAmountParamIds;
        std::set<std::string> mExtraNames; ///< destinations in use that the current page lacks
    };
    struct SlotMappingState
    {
        std::int32_t mInstrumentIndex = 0;
        std::map<std::string, FamilyParams> mFamilyParams;
        std::set<std::int32_t> mListenedIds;
    };
    struct SelectorUpdate
    {
        std::int32_t mPosition;
        std::int32_t mDestination;
        std::int32_t mOwner;
    };
    class PresetListener;

    // configuration file
    bool LoadMappedParams(const Node* node, const std::string& prefix);
    bool LoadDestinations(const Node* node, MappingFamily& family, std::size_t page);
    bool LoadInstrumentMappings(const Node* param, MappingFamily& family);
    bool LoadSlotMappings(const Node* param, MappingFamily& family);

    // parameters
    ParamInterface* Param(std::int32_t id) const;
    ParamInterface* Reserved(std::uint32_t kind) const;
    float FloatOf(std::int32_t id) const;
    void Write(std::int32_t id, float value, std::int32_t changeType = kChangeOwn);
    std::int32_t ReservedItem(std::uint32_t kind, std::size_t& outNbItems) const;
    std::int32_t CurrentPresetMode() const;
    bool SlotOf(std::int32_t id, std::int32_t& outSlot) const;
    const MappedParamInfo* Info(std::int32_t mappedId) const;
    const MappingFamily& FamilyOf(const MappedParamInfo& info) const { return mFamilies[info.mFamily]; }
    const MappingFamily* FindFamily(const std::string& name) const;
    std::int32_t EffectiveSlot(const MappedParamInfo& info) const;

    // shared queries
    std::size_t GetCurrentMappingPage(std::int32_t kind) const;
    std::int32_t GetDestinationId(std::int32_t mappingParamId, std::int32_t slot) const;
    bool GetDestination(std::int32_t mappedId, const MappedParamInfo& info, std::int32_t& outDestination,
                        std::uint64_t n) const;
    bool GetDestinationAt(std::int32_t mappedId, std::int32_t& outDestination, std::uint64_t n) const;
    bool FindMappingParam(std::int32_t mappedId, std::uint64_t n, std::int32_t& outMappingParam,
                          std::int32_t& outAmountParam) const;
    std::vector<std::pair<std::int32_t, std::int32_t>> GetAllMappablesAndAmountsForMapped(std::int32_t destination) const;
    bool FindOwner(const std::string& name, std::int32_t slot, bool amount, std::int32_t& outOwner) const;
    void ListenTo(std::int32_t id);
    void Unlisten(std::int32_t id);

    // computation
    /** The sum of (amount - 0.5) x 2 x owner value over the pairs, leaving out `excluded`. */
    float Contributions(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs, std::int32_t excluded) const;
    void ApplyToDestination(std::int32_t mappedId, float value, std::int32_t destination, std::int32_t changeType,
                            bool exclude);
    void OnDestinationChanged(std::int32_t destination, float value);
    void CopyBaseToDirectOwners(std::int32_t destination, float base,
                                const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
    void LoadCurrentSlot();
    void StoreDestination(std::int32_t mappingParam, std::int32_t slot, std::int32_t destination);
    void SetMapping(std::int32_t mappedId, std::int32_t destination, std::int32_t position);

    // names
    void GetDisplayName(std::int32_t id, std::string& name, std::string& prefix, std::uint32_t depth) const;
    void UpdateSelectors(std::int32_t mappedId, std::int32_t destination, std::int32_t position);
    void ClearSelectorTexts();
    /** Tells every registered selector that the manager is gone and forgets them. */
    void ReleaseSelectors();
    void PublishTitle(std::int32_t id);

    // assign modes
    void SelectEditedMacroTarget();
    bool MacroPosition(std::int32_t& outPosition) const;

    IParamManager* mParamManager;
    InstrumentParamDescProxy* mDescProxy;
    JuceVelmoraLib::IPresetManager* mPresetManager = nullptr;
    std::shared_ptr<PresetListener> mPresetListener;         ///< registered with the preset manager
    std::function<std::int32_t()> mPresetMode;                ///< the current preset's mode
    std::function<void()> mLeavePresetManager;                ///< leaves the preset manager's listeners
    std::vector<MappingFamily> mFamilies;
    bool mMapAssignMode = false;
    bool mMacroAssignMode = false;
    std::int32_t mAssignTarget = -1;
    std::vector<std::int32_t> mMacroIds;
    std::vector<std::int32_t> mMacroNameParamIds;
    std::vector<std::string> mMacroNames;
    std::uint32_t mCurrentSlot = 0;
    std::map<std::int32_t, MappedParamInfo> mMappedParams;
    std::map<std::int32_t, std::vector<IMappingSelector*>> mSelectors;
    std::map<std::int32_t, float> mBaseValues;
    std::array<SlotMappingState, kNbSlots> mSlotStates;
    std::vector<std::int32_t> mStartListenedIds; ///< the reserved parameters Initialize listens to
};

} // namespace WrapperLib
} // namespace Velmora
