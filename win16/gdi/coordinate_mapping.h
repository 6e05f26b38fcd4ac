// A device context's mapping of logical coordinates to device pixels: the mapping mode with
// the window and viewport origins and extents. MM_TEXT maps one unit to one pixel; the
// anisotropic mode scales each axis by viewport/window extent, the isotropic mode both alike.
#pragma once

#include "win16/base/geometry.h"

namespace win16 {

class CoordinateMapping {
public:
    int mode() const { return mode_; }
    // MM_TEXT, MM_ISOTROPIC or MM_ANISOTROPIC; false for any other mode.
    bool setMode(int mode);

    Point windowOrg() const { return windowOrg_; }
    Point windowExt() const { return windowExt_; }
    Point viewportOrg() const { return viewportOrg_; }
    Point viewportExt() const { return viewportExt_; }
    void setWindowOrg(Point p) { windowOrg_ = p; }
    void setViewportOrg(Point p) { viewportOrg_ = p; }
    // Extents change only in the scaled modes, and never to 0; false when ignored.
    bool setWindowExt(Point e);
    bool setViewportExt(Point e);

    Point toDevice(Point logical) const;
    // A device rectangle of a logical one, with its edges in order.
    Rect toDevice(const Rect& logical) const;
    // Lengths (pen widths, font heights) along an axis, as magnitudes.
    int lengthToDeviceX(int logical) const;
    int lengthToDeviceY(int logical) const;
    int lengthToLogicalX(int device) const;
    int lengthToLogicalY(int device) const;

private:
    void keepAspect();

    int mode_ = MM_TEXT;
    Point windowOrg_{0, 0}, windowExt_{1, 1}, viewportOrg_{0, 0}, viewportExt_{1, 1};
};

}  // namespace win16
