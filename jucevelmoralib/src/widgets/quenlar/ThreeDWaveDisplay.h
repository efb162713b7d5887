#pragma once
// The time slices of one partial as a lit three-dimensional surface, drawn with fixed-function
// OpenGL inside the editor's OpenGL render walk: each loaded slice is a row of 24 values, rows are
// joined by quad strips running back in depth, the band of the playing slice is shaded by its
// level, and six parameters place the camera. An optional background image is drawn under it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ThreeDWaveDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kSliceCount = 51;
    static constexpr int kValueCount = 24;
    static constexpr int kPartialCount = 12;
    static constexpr std::size_t kSliceDataSize = 448;
    static constexpr std::size_t kPlayStateSize = 288;
    static constexpr int kPartialPos = 6;
    static constexpr int kPlayStatePos = 7;
    static constexpr int kSlicePos = 8;
    static constexpr const char* kBackgroundKey = "opengl-bg-img";

    static ThreeDWaveDisplay* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    ThreeDWaveDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                      const std::vector<std::uint32_t>& ids, const std::string& backgroundImage);
    ~ThreeDWaveDisplay() override;

    void LoadSlices();
    int GetLastSlice() const { return mLastSlice; }
    int GetSelectedPartial() const { return mSelectedPartial; }
    int GetPlayingSlice() const { return mPlayingSlice; }
    float GetPlayingLevel() const { return mPlayingLevel; }
    float GetView(int i) const { return mView[static_cast<std::size_t>(i)]; }
    float GetSliceValue(int slice, int index) const
    {
        return mSlices[static_cast<std::size_t>(slice)][static_cast<std::size_t>(index)];
    }
    /** The green level of band `j` (between rows j and j + 1). */
    float BandLevel(int j) const;

    void UpdateAfterChildrenLoading() override;
    void RenderOpenGL() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    bool HasPartial() const { return mSelectedPartial >= 0 && mSelectedPartial < kPartialCount; }
    void DrawBackground(void* context);

    std::vector<std::uint32_t> mParamIds;
    std::array<std::array<float, kValueCount>, kSliceCount> mSlices{};
    std::array<float, 6> mView{};
    std::int32_t mSelectedPartial = -1;
    std::int32_t mLastSlice = -1;
    std::int32_t mPlayingSlice = 0;
    float mPlayingLevel = 0.0f;
    bool mMissingContextLogged = false;
};

} // namespace Velmora::JuceVelmoraLib
