#pragma once
// A line of up to 51 time slices: one round handle per slice, each placed after its predecessor by
// a delay and a time, and a square anchor where a slice's delay ends. Clicking the line inserts a
// slice, dragging moves slices and delay ends, named slots store, paste and delete the selected
// slice's data block of the current partial. All state lives in the bound parameters: the handles
// are rebuilt from them whenever they change.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/mapping/Mapping.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/DraggablePoint.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class TimeSliceLine : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DraggablePoint::Owner
{
public:
    static constexpr int kSliceCount = 51;
    static constexpr int kPartialCount = 12;
    static constexpr std::size_t kSliceDataSize = 448;
    // Positions in the binding list.
    static constexpr int kPartialPos = 0;
    static constexpr int kSelectedPos = 1;
    static constexpr int kActivePos = 2;
    static constexpr int kDelayPos = 53;
    static constexpr int kTimePos = 104;
    static constexpr int kDataPos = 155;
    static constexpr int kPlayingSlicePos = 767;
    static constexpr int kPlayingFractionPos = 779;
    static constexpr int kRememberedPos = 791;
    static constexpr int kBindingCount = 803;

    static TimeSliceLine* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                 DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    TimeSliceLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                  const std::vector<std::uint32_t>& ids, std::int32_t maxTime);
    ~TimeSliceLine() override;

    bool AddSlicePoint(int x);
    int GetXFromIndex(int index);
    int GetIndexFromX(int x) const;
    void SelectSlice(int index, bool notify);
    bool CopySlice(int source, int destination);
    bool InsertSliceAt(int x);
    bool DeleteSelectedSlice();
    bool StoreSelectedSlice();
    void RebuildSlicePoints();
    void UpdateSlicePositions(int first);
    void ResizePoint(DraggablePoint* point, int side);

    int GetNbSlicePoints() const { return static_cast<int>(mSlicePoints.size()); }
    DraggablePoint* GetSlicePoint(int i) const { return mSlicePoints[static_cast<std::size_t>(i)].get(); }
    int GetNbDelayAnchors() const { return static_cast<int>(mDelayAnchors.size()); }
    DraggablePoint* GetDelayAnchor(int i) const { return mDelayAnchors[static_cast<std::size_t>(i)].get(); }
    int GetSelectedSlice() const { return mSelectedSlice; }
    int GetPartialItem() const { return mPartialItem; }
    std::uint32_t GetClipboardSize() const { return mClipboardSize; }

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre) override;
    void OnPointPressed(DraggablePoint* point, int id, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void OnPointEntered(DraggablePoint* point, int id, const juce::MouseEvent& event) override;
    void OnPointExited(DraggablePoint* point, int id, const juce::MouseEvent& event) override;

private:
    IParameterController* At(int position) { return GetBindingController(mParamIds[static_cast<std::size_t>(position)]); }
    std::uint32_t IdAt(int position) const { return mParamIds[static_cast<std::size_t>(position)]; }
    void SetAt(int position, float value, bool notify) { GetBindingController(IdAt(position))->SetValue(value, notify); }
    /** Position of the current partial's data block of `slice`. */
    int DataPosition(int slice) const { return kTimePos + kSliceCount * mPartialItem + slice; }
    /** True while the partial parameter names one of the partials (item 1 to 12). */
    bool HasPartial() const { return mPartialItem >= 1 && mPartialItem <= kPartialCount; }
    float Normalise(float time) const { return mTimeMapping.ToNormalized(time); }
    float Denormalise(float value) const { return mTimeMapping.FromNormalized(value); }
    float TimeMaximum() const { return Denormalise(1.0f); }
    int HandleSide() const;
    int AnchorSide() const;
    int CentreY() const { return getHeight() / 2; }
    int HandleCentreX(int i) const { return mSlicePoints[static_cast<std::size_t>(i)]->GetCentreX(); }
    int DelayOffset(int slice) const;
    void RemoveAllPoints();
    /** The handles and anchors of the active slices, from the current times; selects nothing. */
    void AddAllSlicePoints();

    struct SliceTime
    {
        float delay = 0.0f;
        float time = 0.0f;
    };

    std::int32_t mMaxTime;
    std::int32_t mReferenceHeight = 0;
    std::vector<std::uint32_t> mParamIds;
    std::vector<SliceTime> mSliceTimes;
    std::vector<bool> mSliceActive;
    std::deque<std::unique_ptr<DraggablePoint>> mSlicePoints;
    std::deque<std::unique_ptr<DraggablePoint>> mDelayAnchors;
    std::int32_t mSelectedSlice = 0;
    std::int32_t mPartialItem = 0;
    std::unique_ptr<std::uint8_t[]> mClipboard;
    std::uint32_t mClipboardSize = 0;
    std::int32_t mPlayingSlice = 0;
    float mPlayingFraction = 0.0f;
    MappingTools::Mapping mTimeMapping;
    DeclarativeUI::Signal<void()> mFramChangedSignal;
};

} // namespace Velmora::JuceVelmoraLib
