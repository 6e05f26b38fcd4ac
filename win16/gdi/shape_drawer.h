// Lines, rectangles, polygons, rectangle fills and inversions and single pixels on a device
// context: pens stroke and brushes fill through the context's ROP2.
#pragma once

#include <span>
#include <vector>

#include "win16/gdi/device_context.h"
#include "win16/gdi/gdi_object.h"
#include "win16/gdi/polygon_scanner.h"

namespace win16 {

class Gdi;

class ShapeDrawer {
public:
    explicit ShapeDrawer(Gdi& gdi) : gdi_(gdi) {}

    // Outline with the pen, inside with the brush; right and bottom exclusive. Without a pen
    // the brush covers one pixel less to the right and below.
    void rectangle(DeviceContext& dc, const Rect& logical);
    // Filled by the alternate rule, outlined closed.
    void polygon(DeviceContext& dc, std::span<const POINT> points);
    // The previous position.
    Point moveTo(DeviceContext& dc, Point logical);
    void lineTo(DeviceContext& dc, Point logical);
    // With PATCOPY whatever the ROP2; a rectangle whose edges are out of order is empty.
    void fillRect(DeviceContext& dc, const Rect& logical, const Brush& brush);
    void invertRect(DeviceContext& dc, const Rect& logical);
    // Outside the clip: the platform's invalid colour.
    COLORREF getPixel(DeviceContext& dc, Point logical);
    COLORREF setPixel(DeviceContext& dc, Point logical, COLORREF color);

    static constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

private:
    int penWidth(const DeviceContext& dc, const Pen& pen) const;
    void strokeLine(DeviceContext& dc, const Pen& pen, Point from, Point to);
    void paint(DeviceContext& dc, const Rect& screenRect, COLORREF color);
    bool inClip(const DeviceContext& dc, Point screen) const;

    Gdi& gdi_;
    std::vector<Point> points_;
    PolygonScanner scanner_;
};

}  // namespace win16
