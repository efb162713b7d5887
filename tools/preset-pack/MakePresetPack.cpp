// harven-make-presets: makes the factory preset pack. Each preset is a sound designed on the
// engine: the engine starts from its default program, the design's settings are applied, and the
// engine's values are saved as a factory preset through the preset files code, under
// ROOT/"Harven 3"/Factory/<pack>/<name>. Writes the factory playlist file too, whose first
// playlist begins with "Init", the preset the plug-in starts on.
//
//   harven-make-presets --out resources/preset --playlist resources/plugin.playlist.xml
//
// harven-pack-report measures the pack it wrote through the built plug-in.

#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tools/preset-pack/PresetDesigns.h"

namespace {

using namespace Velmora;

bool WritePlaylist(const std::string& path, const std::vector<JuceVelmoraLib::PresetData>& presets)
{
    rapidxml::xml_document<> document;
    auto* declaration = document.allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(document.allocate_attribute("version", "1.0"));
    declaration->append_attribute(document.allocate_attribute("encoding", "utf-8"));
    document.append_node(declaration);
    auto* root = document.allocate_node(rapidxml::node_element, "rootnode");
    document.append_node(root);
    auto* playlist = document.allocate_node(rapidxml::node_element, "playlist");
    playlist->append_attribute(document.allocate_attribute("idx", "0"));
    playlist->append_attribute(document.allocate_attribute("name", "Factory"));
    root->append_node(playlist);
    const std::string folder = JuceVelmoraLib::GetInstrumentDisplayName(JuceVelmoraLib::kInstrumentHarven);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // Relative to the presets root, as the playlist writer leaves them.
        const std::string item = "/" + presets[i].mId.GetPresetFilePath(folder);
        auto* node = document.allocate_node(rapidxml::node_element, "item");
        node->append_attribute(document.allocate_attribute("idx", document.allocate_string(std::to_string(i).c_str())));
        node->append_attribute(document.allocate_attribute("path", document.allocate_string(item.c_str())));
        playlist->append_node(node);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << document;
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string playlist;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) out = argv[++i];
        else if (arg == "--playlist" && i + 1 < argc) playlist = argv[++i];
        else {
            std::cerr << "usage: harven-make-presets [--out ROOT] [--playlist FILE]\n";
            return 2;
        }
    }

    std::vector<JuceVelmoraLib::PresetData> presets;
    for (const Tools::PresetDesign& design : Tools::FactoryDesigns()) {
        JuceVelmoraLib::PresetData preset;
        std::string error;
        if (!Tools::MakeDesignPreset(design, preset, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        if (!out.empty()) {
            const std::string folder =
                out + "/" + JuceVelmoraLib::GetInstrumentDisplayName(JuceVelmoraLib::kInstrumentHarven);
            if (!preset.SaveToFile(folder)) {
                std::cerr << "cannot save " << preset.mId.GetPresetFilePath(folder) << "\n";
                return 1;
            }
        }
        presets.push_back(preset);
    }
    if (!playlist.empty() && !WritePlaylist(playlist, presets)) {
        std::cerr << "cannot write " << playlist << "\n";
        return 1;
    }
    std::cout << presets.size() << " presets\n";
    return 0;
}
