#pragma once
// ContentLoader: reads an instrument's content XML into the process-wide descriptor singletons:
// the instrument's InstrumentParamDesc (its "vst" and "internal" parameter lists, with the
// mapping parameters, and for the main instrument the program-change parameter and the MIDI CC
// helpers) and, for the main instrument, the engine libraries of its "processor" elements
// (ProcessorDescriptors). Nothing else of the document is kept.
//
// A MultiThreadLoader: the audio processor and the edit controller both load the same file, and it
// is parsed once per process. Every format error is an exception caught by Parse, which logs
// "[XML] Error on parse file <path> : <reason>" and answers 3; descriptors stored before the
// error stay. A loader lives on its caller's stack and is used by one thread.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/MultiThreadLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

class ContentLoader : public Velmora::MultiThreadLoader
{
public:
    /** One named list of discrete items: a text and an engine value per item. */
    struct ItemList
    {
        std::vector<std::string> mItemTexts;
        std::vector<std::int32_t> mItemValues;
    };
    using ItemListMap = std::map<std::string, ItemList>;

    /** A list entry while a list is read: {identifier (-1 for "next"), descriptor}. */
    using Entry = std::pair<std::int32_t, ParamDescriptor>;
    using Entries = std::vector<Entry>;

    /** Parse results besides MultiThreadLoader's. */
    static constexpr std::int32_t kParseOk = 0;
    static constexpr std::int32_t kParseError = 3;

    /** Entries a list may hold (document and loader-added parameters together): the identifiers
        of one instrument slot. */
    static constexpr std::uint32_t kMaxParamsPerList = 60000;

    /** A loader for the instrument `instrumentIndex` (0: the main instrument). */
    explicit ContentLoader(std::uint32_t instrumentIndex);
    ~ContentLoader() = default;

    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    /** Reads the file named by the path that MultiThreadLoader::Load set: 0, or 3 on failure. */
    std::int32_t Parse() override;

    /** The descriptor set this loader fills. */
    InstrumentParamDesc& GetInstrumentParamDesc() const;

    /** Adds the engine library of one "processor" element. */
    void ReadProcessor(const rapidxml::xml_node<>* element, bool onlyProcessor);

    /** Reads, checks and stores the "vst" and "internal" lists. */
    void ReadParamLists();

    /** The entries of the "param" and "block" children of a list or block element. */
    Entries ReadParamsTags(const rapidxml::xml_node<>* element, const ItemListMap& itemLists,
                           const std::string& kind, const std::string& prefix, const std::string& displayPrefix,
                           bool separator);

    /** One "param" element: {identifier, descriptor}. */
    /** Gives every parameter of the list being read that names an "on_param" that parameter's
        identifier; throws for a name not in the list. */
    void FindOnParams(bool vstList);
    Entry ReadParam(const rapidxml::xml_node<>* element, const ItemListMap& itemLists, const std::string& kind,
                    const std::string& prefix, const std::string& displayPrefix, bool separator);

    /** `value` with every "IDX_<block>" replaced by the instance number that follows <block> in
        `fullName`, plus `offset`. */
    static std::string ExpandBlockIndex(const std::string& value, const std::string& fullName, std::int32_t offset);

    /** Stores the parameter map into the instrument's set, checking identifiers 0..n-1, names
        unique over both lists (`names`) and, for the VST list, the automatable run. */
    void StoreParamDescriptors(bool vstList, std::set<std::string>& names);

    /** Appends the 40 mapping parameters "__Mapped__0".."__Mapped__19", "__HW_Mapped__0"..
        "__HW_Mapped__19" with identifiers continuing the entries. */
    static bool AddMappingParamDescriptors(Entries& entries);

    /** Main instrument: the program-change parameter and the 2080 MIDI CC helpers. */
    bool InitVSTVelmoraReservedParameterDescriptors();

    /** Binds the thirteen VST3 controller parameter names to their controller numbers. */
    void MapVst3MidiControllers();

    /** The items of a "param" element or of a top-level "item_list" into `descriptor`: its own
        "item" children or the list named by an "item_list" child; then the default from
        "default_item". */
    static void ReadDiscreteParamsAttributes(const rapidxml::xml_node<>* element, const ItemListMap& itemLists,
                                             ParamDescriptor& descriptor);

    /** The six mandatory internal parameters and the keyboard sequences; logs each failure. */
    bool CheckInternalVelmoraMandatoryParameterDescriptors();

    /** Whether the descriptor `paramId` (internal index with bit 31) is named `expected`. */
    bool CheckMandatoryParamName(const std::string& expected, std::uint32_t paramId);

private:
    std::uint32_t mInstrumentIndex;
    Entries mEntries;                                  ///< the list being stored, in document order
    std::map<std::int32_t, std::size_t> mParamMap;     ///< identifier -> its entry in mEntries
    ItemListMap mItemLists;
    const rapidxml::xml_node<>* mRoot = nullptr;       ///< "rootnode", only during a parse
    std::uint32_t mListEntries = 0;                    ///< entries read so far in the current list
};

} // namespace Velmora::WrapperLib
