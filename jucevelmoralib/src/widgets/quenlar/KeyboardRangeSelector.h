#pragma once
// A key range over the 128 MIDI keys with a fade at each end: four key parameters (lower outer,
// lower inner, upper inner, upper outer) drawn as a trapezoid, outer keys on the bottom edge and
// inner keys on the top. Each corner has a handle (shown while pressed); dragging one moves its key
// and pushes or drags its neighbours so that the four stay in order. Signals announce the start
// and end of a drag with the edited parameter's id.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/DraggablePoint.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class KeyboardRangeSelector : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::IViewControlled,
                              public DraggablePoint::Owner
{
public:
    static constexpr int kPointCount = 4;
    static constexpr int kNoPoint = 4;
    static constexpr int kHandleSide = 26;

    static KeyboardRangeSelector* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                         DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    KeyboardRangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                          const std::vector<std::uint32_t>& ids);
    ~KeyboardRangeSelector() override;

    void SetPointValue(float value, int point);
    bool SetParamClamped(float value, float low, float high, std::uint32_t id, bool emit);
    float GetXFromValue(int point);
    float GetValueFromX(int point, int x) const;

    DraggablePoint* GetPoint(int i) const { return mRangePoints[static_cast<std::size_t>(i)].get(); }
    std::uint32_t GetPointParamId(int i) const { return mRangeParamIds[static_cast<std::size_t>(i)]; }
    int GetEditedPoint() const { return mEditedPoint; }
    /** The key column (0 to 127, or 0 to the span of an engine's keys) of point `i`'s parameter. */
    int GetKey(int i);
    /** Draws the engine's keys `first` to `last` (24 to 120 for keys the engine stores as
        trunc((last - first) x value + first)) instead of the 128 MIDI keys: each key a column,
        read by the engine's own rule and written as the middle of the key's values. */
    void SetEngineKeys(int first, int last);

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre) override;
    void OnPointReleased(DraggablePoint* point, int id, juce::Point<int> centre) override;
    void OnPointPressed(DraggablePoint* point, int id, juce::Point<int> centre, const juce::MouseEvent& event) override;

private:
    float KeyWidth() const
    {
        return mEngineSpan > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mEngineSpan + 1)
                               : static_cast<float>(getWidth()) * 0.0078125f;
    }
    float Value(int point) { return GetBindingController(GetPointParamId(point))->GetValue(); }
    void Write(int point, float value) { GetBindingController(GetPointParamId(point))->SetValue(value, true); }
    int PointIndex(std::uint32_t id) const;

    std::array<std::uint32_t, kPointCount> mRangeParamIds{};
    std::array<std::unique_ptr<DraggablePoint>, kPointCount> mRangePoints;
    std::int32_t mEditedPoint = kNoPoint;
    std::int32_t mEngineFirstKey = 0;
    std::int32_t mEngineSpan = 0; ///< last - first of the engine's keys; 0: the 128 MIDI keys
    DeclarativeUI::Signal<void(int)> mBeginEditSignal;
    DeclarativeUI::Signal<void(int)> mEndEditSignal;
};

} // namespace Velmora::JuceVelmoraLib
