// GDI's task state: the tables of GDI objects and device contexts, the stock objects, the
// rasterisers and the font engine. Drawing goes into the screen framebuffer, clipped to what
// a DC may touch. The API functions (gdi_*_api.cpp) find their context and objects here and
// hand the work to the drawers: shapes, block transfers and text.
#pragma once

#include <memory>
#include <span>

#include "win16/base/geometry.h"
#include "win16/display/framebuffer.h"
#include "win16/gdi/device_context.h"
#include "win16/gdi/gdi_object.h"
#include "win16/gdi/handle_table.h"
#include "win16/gdi/raster_op.h"
#include "win16/gdi/stock_objects.h"
#include "win16/task/platform.h"

namespace win16 {

class SpanPainter;
class BlockTransfer;
class StretchTransfer;
class FontEngine;
class ShapeDrawer;
class Blitter;
class TextDrawer;

// Where a device context draws: the screen position of its logical origin (MM_TEXT) and the
// screen pixels it may change.
struct DcGeometry {
    Point origin;
    Region clip;
};

class Gdi {
public:
    explicit Gdi(Framebuffer& screen);
    ~Gdi();
    Gdi(const Gdi&) = delete;
    Gdi& operator=(const Gdi&) = delete;

    // Device contexts of the platform's own making (GetDC, BeginPaint): counted like any other.
    // A new context has the defaults: system font, black pen, white brush, opaque white
    // background, black text, R2_COPYPEN, BLACKONWHITE, MM_TEXT. 0 when none can be had.
    HDC openDc(HWND window, const DcGeometry& geometry);
    void closeDc(HDC hdc);

    int objectCount() const;  // objects made and not deleted; stock objects do not count
    int dcCount() const;

    DeviceContext* dc(HDC hdc);  // null for a bad handle

    // Objects, created and stock; null or 0 for a bad handle or index.
    GdiObject* object(HGDIOBJ handle);
    HGDIOBJ stockObject(int index) const;
    HGDIOBJ addObject(const GdiObject& object);  // 0 when the table is full
    // Selects into `dc`; returns the object of the same kind it held, 0 for a bad object.
    HGDIOBJ select(DeviceContext& dc, HGDIOBJ object);
    // Stock objects stay and report success; an object selected into a live DC stays and
    // reports failure.
    bool deleteObject(HGDIOBJ object);

    // The objects selected into a context, which always holds valid ones.
    const Pen& pen(const DeviceContext& dc);
    const Brush& brush(const DeviceContext& dc);
    Font& font(const DeviceContext& dc);

    Framebuffer& screen() { return screen_; }
    // Records a changed area for the display; an area already recorded costs nothing.
    void damage(const Rect& changed);
    // The same for what a fill of `pattern` under `rop` through `clip` painted, in one rectangle
    // or several (a frame's edges): where all of it took one colour, the display may send it as a fill.
    void damageFill(std::span<const Rect> painted, const Region& clip, RasterOp rop, std::uint32_t pattern);
    void damageFill(const Rect& painted, const Region& clip, RasterOp rop, std::uint32_t pattern) {
        damageFill({&painted, 1}, clip, rop, pattern);
    }
    // The same for what a transfer under `rop` through `clip` changed, each pixel combined with
    // the one `by` away: where it copied them as they were, the display may have them moved.
    void damageTransfer(const Rect& changed, Point by, const Region& clip, RasterOp rop);
    SpanPainter& painter() { return *painter_; }
    BlockTransfer& blocks() { return *blocks_; }
    StretchTransfer& stretches() { return *stretches_; }
    FontEngine& fonts() { return *fonts_; }
    ShapeDrawer& shapes() { return *shapes_; }
    Blitter& blits() { return *blits_; }
    TextDrawer& text() { return *text_; }

    // Off: the rasterisers take their general loops, the reference for the fast paths.
    void setFastPaths(bool on);

private:
    Framebuffer& screen_;
    std::unique_ptr<FontEngine> fonts_;
    StockObjects stock_;
    HandleTable<GdiObject> objects_;
    HandleTable<DeviceContext> dcs_;
    std::unique_ptr<SpanPainter> painter_;
    std::unique_ptr<BlockTransfer> blocks_;
    std::unique_ptr<StretchTransfer> stretches_;
    std::unique_ptr<ShapeDrawer> shapes_;
    std::unique_ptr<Blitter> blits_;
    std::unique_ptr<TextDrawer> text_;
};

}  // namespace win16
