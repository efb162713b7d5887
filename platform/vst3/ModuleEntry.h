#pragma once
// The entry points a VST3 module offers its host besides GetPluginFactory. Linux hosts call
// ModuleEntry with the library's handle after loading it and ModuleExit before unloading it; the
// module also exports InitDll and ExitDll. All of them run the module hooks InitModule and
// DeinitModule, which the plug-in defines.

#include "pluginterfaces/base/fplatform.h"

/** The plug-in's module hooks: InitModule when the module is entered, DeinitModule when it is left. */
bool InitModule();
bool DeinitModule();

extern "C" {
/** Keeps the library handle; the first entry runs InitModule. False when InitModule refuses. */
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
/** The last exit (one per entry) runs DeinitModule and forgets the handle. */
SMTG_EXPORT_SYMBOL bool ModuleExit();
/** The answers of InitModule and DeinitModule. */
SMTG_EXPORT_SYMBOL bool InitDll();
SMTG_EXPORT_SYMBOL bool ExitDll();
}

namespace Steinberg {
/** The library handle given to ModuleEntry; null outside an entry. */
void* ModuleHandle();
} // namespace Steinberg
