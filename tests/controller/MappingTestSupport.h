#pragma once
// The edit controller tests' instrument with a macro page and its mapping configuration file,
// shared by the mapping tests and the editor's tests.

#include <string>

#include "ControllerTestSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace ControllerTest {

/** The fixture's instrument with a macro page: the macro "Macro1" drives two destinations, each by
    its amount, and the control "Knob" stands in for one destination. */
inline std::string MappingContentXml()
{
    std::string xml = ContentXml();
    auto vst = [](int id, const std::string& name, const std::string& attributes) {
        return "<param name=\"" + name + "\" paramid=\"" + std::to_string(id) +
               "\" processor_instance=\"main\" processor_paramname=\"SAME_AS_VST_NAME\" " + attributes + "/>";
    };
    auto internal = [](int id, const std::string& name, const std::string& attributes, const std::string& items = "") {
        return "<param name=\"" + name + "\" paramid=\"" + std::to_string(id) +
               "\" processor_instance=\"main\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" " + attributes +
               (items.empty() ? "/>" : ">" + items + "</param>");
    };
    const std::string vstParams =
        vst(5, "Macro1", "defaultvalnorm=\"0\" mappable=\"1\" mapping_param=\"Macro1_Target1\" "
                         "amount_param=\"Macro1_Amount1\" nb_mapping=\"2\"") +
        vst(6, "Knob", "mappable=\"1\" mapping_param=\"Knob_Target1\" map_assignable=\"1\"");
    const std::string internalParams =
        internal(10, "Macro1_Target1", "is_mapping_param=\"1\"") + internal(11, "Macro1_Target2", "is_mapping_param=\"1\"") +
        internal(12, "Macro1_Amount1", "is_mapping_amount_param=\"1\"") +
        internal(13, "Macro1_Amount2", "is_mapping_amount_param=\"1\"") + internal(14, "Knob_Target1", "is_mapping_param=\"1\"") +
        internal(15, "MapAssignModeOn", "defaultvalnorm=\"0\" savedinstate=\"0\" savedinpreset=\"0\"") +
        internal(16, "MapControllerTab", "defaultvalnorm=\"0\" savedinstate=\"0\" savedinpreset=\"0\"") +
        internal(17, "Macro Edited", "defaultvalnorm=\"0\" savedinstate=\"0\" savedinpreset=\"0\"",
                 "<item text=\"None\"/><item text=\"Macro 1\"/>") +
        internal(18, "MacroAssignIndex", "defaultvalnorm=\"0\" savedinstate=\"0\" savedinpreset=\"0\"",
                 "<item text=\"Off\"/><item text=\"1\"/><item text=\"2\"/>") +
        internal(19, "CurrentMapAssignTargetParamId", "defaultvalnorm=\"-1\" savedinstate=\"0\" savedinpreset=\"0\"") +
        internal(20, "Macro1_Name", "is_macro_name_param=\"1\" datasize=\"16\"") +
        internal(21, "MIDI Controller", "defaultvalnorm=\"0\" savedinstate=\"0\" savedinpreset=\"0\"",
                 "<item text=\"No Controller\"/><item text=\"Pad\"/>");
    xml.insert(xml.find("</vst>"), vstParams);
    xml.insert(xml.find("</internal>"), internalParams);
    return xml;
}

/** The macro's destinations are chosen freely; the knob takes the first of its list by default.
    The content loader gives every instrument the two families of "__Mapped__" parameters. */
const char* const kMappingFile = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <param name="Macro1_Target" dest_slot="current" default_mapping="0">
    <dest name="Volume"/><dest name="Cutoff"/><dest name="Wave" selectable="0"/>
  </param>
  <param name="Knob_Target" dest_slot="current" prefix_slot0="Main ">
    <dest name="Cutoff"/><dest name="Wave"/>
  </param>
  <param name="__Mapped__" dest_slot="current" default_mapping="0"><dest name="Volume"/></param>
  <param name="__HW_Mapped__" dest_slot="current" default_mapping="0"><dest name="Volume"/></param>
</rootnode>)";

/** Makes the current preset a multi: the pages then show slot 0. */
inline void ShowMultiPreset(Velmora::WrapperLib::BaseController& controller)
{
    Velmora::JuceVelmoraLib::PresetData preset = controller.GetPresetManager()->GetCurrentState().mPreset;
    preset.mId.mName = "Sweep";
    preset.mId.mPack = "User";
    preset.mId.mMode = Velmora::JuceVelmoraLib::kMode_Multi;
    controller.GetPresetManager()->SetCurrentPreset(preset, 0);
}

} // namespace ControllerTest
