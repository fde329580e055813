/*
 * Opens one display connection for the whole process and creates a fixed list of atoms through it.
 */
#include "tests/common/WindowManagerAtoms.h"

#include <X11/Xlib.h>

namespace testing_support
{
void internWindowManagerAtoms()
{
    // Static, so later calls reuse the connection, or the failure to get one. It is left open
    // because an X server may reset and forget its atoms when its last client leaves.
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const char* const names[] = {
        "CLIPBOARD", "TARGETS", "WM_CHANGE_STATE", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "WM_STATE", "WM_TAKE_FOCUS",
        "XdndActionAsk", "XdndActionCopy", "XdndActionDescription", "XdndActionLink", "XdndActionList",
        "XdndActionMove", "XdndActionPrivate", "XdndAware", "XdndDrop", "XdndEnter", "XdndFinished", "XdndLeave",
        "XdndPosition", "XdndSelection", "XdndStatus", "XdndTypeList", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
        "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_USER_TIME", "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_FULLSCREEN",
        "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_XEMBED",
        "_XEMBED_INFO",
    };
    // False means "create it if it does not exist".
    for (const char* name : names)
        XInternAtom (display, name, False);
    // Returns once the server has handled everything sent so far.
    XSync (display, False);
}
} // namespace testing_support
