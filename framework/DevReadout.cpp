/*
 * Builds the component hidden, ignoring the mouse and absent from accessibility.
 */
#include "framework/DevReadout.h"

namespace qv
{

DevReadout::DevReadout()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

} // namespace qv
