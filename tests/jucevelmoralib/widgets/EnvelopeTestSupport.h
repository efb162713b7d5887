#pragma once
// What the envelope tests share: descriptions of the two envelope widgets over the fake table.

#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/ADSREnvelope.h"
#include "jucevelmoralib/src/widgets/EnvelopeEditor.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** "multiple_params" children binding parameters `firstId`, `firstId` + 1, ... titled `titles`
    (an empty title leaves the child untitled). */
inline std::string MultipleParams(std::uint32_t firstId, const std::vector<std::string>& titles)
{
    std::string children;
    for (std::size_t i = 0; i < titles.size(); ++i)
        children += "<multiple_params param=\"" + std::to_string(firstId + i) + "\"" +
                    (titles[i].empty() ? "" : " title=\"" + titles[i] + "\"") + "/>";
    return children;
}

/** The eleven positions of an envelope editor bound to parameters 1 to 11. */
inline std::string EnvelopeEditorParams() { return MultipleParams(1, std::vector<std::string>(11)); }

class EnvelopeTest : public BenchTest
{
protected:
    /** Parameters `firstId`.. named after `names`, at `values`. */
    void AddParams(std::uint32_t firstId, const std::vector<std::string>& names, const std::vector<float>& values)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            mParams[firstId + static_cast<std::uint32_t>(i)] = MakeParam(names[i], values[i]);
    }
};
