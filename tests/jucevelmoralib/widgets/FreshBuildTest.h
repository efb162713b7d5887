#pragma once
// Widget tests that build many small descriptions one after the other, each into a root and a
// builder of its own and from a file of its own, so no build sees what an earlier one left.

#include <string>

#include "jucevelmoralib/widgets/FakeParameterController.h"

class FreshBuildTest : public WidgetTest
{
protected:
    /** Builds `components` alone; "built", or the builder's error when it refuses them. */
    std::string BuildAlone(const std::string& components)
    {
        mBuilder.reset();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(1200, 600);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        const std::string path = mFiles.Path() + "/gui" + std::to_string(++mBuilds) + ".xml";
        WriteTextFile(path, R"(<rootnode><components x="0" y="0" w="1200" h="600">)" + components +
                                "</components></rootnode>");
        return mBuilder->BuildUI(path, "", false) ? "built" : BuildError();
    }

    int mBuilds = 0;
};
