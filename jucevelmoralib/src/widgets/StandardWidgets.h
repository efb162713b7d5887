#pragma once
// The standard widgets' rows of the description reader's element table.

namespace Velmora::JuceVelmoraLib {

/** Enters every standard widget's element names in the element table (and the shared objects in
    the shared-components table); calling it again changes nothing. The editor calls it before it builds its first description. */
void RegisterStandardWidgets();

} // namespace Velmora::JuceVelmoraLib
