#pragma once
// Helpers for the edit controller tests: a product folder with the content file the controller
// looks for (named after the test program), the SDK's host application as context, and a
// capture of the logger's lines.

#include <string>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "log/LogTestSupport.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "../wrapperlib/Params/ParamsTestSupport.h"

namespace ControllerTest {

/** A product folder "<temp>/resources" made the resources folder, with "tmp" beside it. */
class ProductFolder
{
public:
    ProductFolder()
    {
        boost::filesystem::create_directories(Resources());
        Velmora::Resources::Instance()->AddNewResourcesPath(Resources());
    }
    ~ProductFolder() { Velmora::Resources::DestroyInstance(); }

    std::string Root() const { return mFolder.Path(); }
    std::string Resources() const { return mFolder.Path() + "/resources"; }
    std::string Tmp() const { return mFolder.Path() + "/tmp"; }

    /** The content file name the controller looks for: the test program's base name + ".xml". */
    static std::string ContentFileName()
    {
        return Velmora::WrapperLib::BaseController::ModuleBaseName(GetDyLibFullPath()) + ".xml";
    }

    void WriteResource(const std::string& name, const std::string& content) const
    {
        WriteTextFile(Resources() + "/" + name, content);
    }

private:
    TempFolder mFolder;
};

/** A controller as the host holds it (one reference) and the host context it is given. */
struct HostedController
{
    HostedController() : controller(Steinberg::owned(new Velmora::WrapperLib::BaseController())) {}

    Steinberg::tresult Initialize() { return controller->initialize(host); }

    Steinberg::IPtr<Velmora::WrapperLib::BaseController> controller;
    Steinberg::Vst::HostApplication* host = new Steinberg::Vst::HostApplication();
    Steinberg::IPtr<Steinberg::Vst::HostApplication> hostRef = Steinberg::owned(host);
};

} // namespace ControllerTest
