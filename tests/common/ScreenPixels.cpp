/*
 * Asks the X server what is really on the screen: the colour of one pixel, and the rectangle of a
 * process's visible window. Each function opens its own connection and closes it on every return
 * path after that, so the two share no state.
 */
#include "tests/common/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace testing_support
{

std::int64_t screenPixel (int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;

    std::int64_t result = -1;
    const int screen = DefaultScreen (display);
    // Outside the screen the server answers with an error that ends the process.
    if (x < 0 || y < 0 || x >= DisplayWidth (display, screen) || y >= DisplayHeight (display, screen))
    {
        XCloseDisplay (display);
        return -1;
    }
    if (XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, 1, 1, AllPlanes, ZPixmap))
    {
        const unsigned long p = XGetPixel (image, 0, 0);
        const auto channel = [p] (unsigned long mask)
        {
            // A mask of 0 has no set bit for the loop below to find.
            if (mask == 0)
                return 0ul;
            int shift = 0;
            while (((mask >> shift) & 1ul) == 0)
                ++shift;
            // The channel's largest value, used to scale it to 0..255. For the mask 0xf800 the
            // shift is 11 and bits is 31, so a raw 16 becomes 131.
            const unsigned long bits = mask >> shift;
            return ((p & mask) >> shift) * 255ul / bits;
        };
        result = (std::int64_t) ((channel (image->red_mask) << 16) | (channel (image->green_mask) << 8) | channel (image->blue_mask));
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return result;
}

std::optional<ScreenArea> shownWindowOfProcess (long pid)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;

    std::optional<ScreenArea> found;
    // True looks the atom up without creating it. None means that no client has interned it, so no
    // window can carry the property.
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", True);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (pidAtom != None && XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                    &remaining, &value) == Success && value != nullptr)
            {
                XWindowAttributes attributes;
                // Xlib delivers format 32 items as longs, even where a long has 64 bits. The
                // windows are children of the root, so x and y are screen coordinates.
                if (format == 32 && items == 1 && (long) *reinterpret_cast<unsigned long*> (value) == pid
                    && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                    found = ScreenArea { attributes.x, attributes.y, attributes.width, attributes.height };
                XFree (value);
            }
        }
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return found;
}

} // namespace testing_support
