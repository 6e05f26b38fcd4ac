// The object and context tables and the selection rules.
#include "win16/gdi/gdi.h"

#include "win16/gdi/blitter.h"
#include "win16/gdi/block_transfer.h"
#include "win16/gdi/font_engine.h"
#include "win16/gdi/shape_drawer.h"
#include "win16/gdi/span_painter.h"
#include "win16/gdi/stretch_transfer.h"
#include "win16/gdi/text_drawer.h"

namespace win16 {

namespace {

// Created objects and contexts have handles of their own ranges, above the stock objects.
constexpr WORD kFirstObject = 0x0200;
// Half the values from 0x0200 up to 0x4000: 15872 / 2 = 7936 objects, so even at two handle values
// each they stay below the first context handle.
constexpr int kObjectCapacity = (0x4000 - kFirstObject) / 2;
constexpr WORD kFirstDc = 0x4000;
constexpr int kDcCapacity = 0x0800;

}  // namespace

// The drawers receive this object while it is still being built. They are declared last in the
// class, so the tables and rasterisers exist before them and are destroyed after them.
Gdi::Gdi(Framebuffer& screen)
    : screen_(screen),
      fonts_(std::make_unique<FontEngine>()),
      objects_(kFirstObject, kObjectCapacity),
      dcs_(kFirstDc, kDcCapacity),
      painter_(std::make_unique<SpanPainter>(screen)),
      blocks_(std::make_unique<BlockTransfer>(screen)),
      stretches_(std::make_unique<StretchTransfer>(screen)),
      shapes_(std::make_unique<ShapeDrawer>(*this)),
      blits_(std::make_unique<Blitter>(*this)),
      text_(std::make_unique<TextDrawer>(*this)) {}

// Defined here because the unique_ptr members need the complete classes, which the header only
// declares.
Gdi::~Gdi() = default;

HDC Gdi::openDc(HWND window, const DcGeometry& geometry) {
    WORD handle = dcs_.allocate();
    if (!handle) return {};
    DeviceContext& dc = *dcs_.find(handle);
    // A slot may have served an earlier context, so every field is set again; a field added to
    // DeviceContext needs its default here too.
    dc.window = window;
    dc.origin = geometry.origin;
    dc.clip = geometry.clip;  // keeps the slot's storage
    Rect bounds = dc.clip.bounds();
    // The clip is cut only when its bounds reach beyond the screen; one that lies inside is left
    // as it was copied.
    if (bounds.intersect(screen_.bounds()) != bounds) dc.clip.intersect(screen_.bounds());
    dc.pen = HPEN(stock_.handle(BLACK_PEN));
    dc.brush = HBRUSH(stock_.handle(WHITE_BRUSH));
    dc.font = HFONT(stock_.handle(SYSTEM_FONT));
    dc.bkColor = RGB(255, 255, 255);
    dc.textColor = RGB(0, 0, 0);
    dc.bkMode = OPAQUE;
    dc.rop2 = R2_COPYPEN;
    dc.stretchMode = BLACKONWHITE;
    dc.mapping = CoordinateMapping{};
    dc.position = {};
    return HDC(handle);
}

void Gdi::closeDc(HDC hdc) { dcs_.remove(hdc.value); }

int Gdi::objectCount() const { return objects_.count(); }
int Gdi::dcCount() const { return dcs_.count(); }

DeviceContext* Gdi::dc(HDC hdc) { return dcs_.find(hdc.value); }

GdiObject* Gdi::object(HGDIOBJ handle) {
    if (StockObjects::isStock(handle.value)) return stock_.find(handle.value);
    return objects_.find(handle.value);
}

HGDIOBJ Gdi::stockObject(int index) const { return HGDIOBJ(stock_.handle(index)); }

HGDIOBJ Gdi::addObject(const GdiObject& object) { return HGDIOBJ(objects_.add(object)); }

HGDIOBJ Gdi::select(DeviceContext& dc, HGDIOBJ handle) {
    GdiObject* o = object(handle);
    if (!o) return {};
    // Generic because the three slots have different handle types. The old handle is taken before
    // the slot is overwritten.
    auto swap = [&](auto& slot) {
        HGDIOBJ previous(slot);
        slot = std::remove_reference_t<decltype(slot)>(handle);
        return previous;
    };
    if (std::holds_alternative<Pen>(*o)) return swap(dc.pen);
    if (std::holds_alternative<Brush>(*o)) return swap(dc.brush);
    // Whatever is neither pen nor brush goes into the font slot, so a further kind of object needs
    // its own test before this line.
    return swap(dc.font);
}

bool Gdi::deleteObject(HGDIOBJ handle) {
    if (StockObjects::isStock(handle.value)) return stock_.find(handle.value) != nullptr;
    if (!objects_.find(handle.value)) return false;
    bool selected = false;
    // Looks through all live contexts, since an object does not record where it is selected.
    // Refusing here keeps every selected handle valid, which pen(), brush() and font() rely on.
    dcs_.forEachLive([&](const DeviceContext& dc) {
        selected = selected || dc.pen.value == handle.value || dc.brush.value == handle.value ||
                   dc.font.value == handle.value;
    });
    if (selected) return false;
    *objects_.find(handle.value) = GdiObject{};  // lets go of a font's face now
    return objects_.remove(handle.value);
}

// These three dereference without a check. That holds because openDc selects stock objects,
// select() accepts only existing ones of the slot's kind, and deleteObject refuses selected ones.
const Pen& Gdi::pen(const DeviceContext& dc) { return std::get<Pen>(*object(dc.pen)); }
const Brush& Gdi::brush(const DeviceContext& dc) { return std::get<Brush>(*object(dc.brush)); }
Font& Gdi::font(const DeviceContext& dc) { return std::get<Font>(*object(dc.font)); }

void Gdi::damage(const Rect& changed) {
    if (changed.empty()) return;
    screen_.damage(changed);
}

void Gdi::damageFill(std::span<const Rect> painted, const Region& clip, RasterOp rop, std::uint32_t pattern) {
    // Through a clip of several rectangles the bounds of what was painted may hold gaps.
    const std::optional<std::uint32_t> color = clip.rects().size() == 1 ? rop.solidColor(pattern) : std::nullopt;
    // Each rectangle is recorded by itself, so the untouched inside of a frame is not reported as
    // changed.
    for (const Rect& r : painted) {
        if (r.empty()) continue;
        if (color)
            screen_.damageSolid(r, *color);
        else
            screen_.damage(r);
    }
}

// `by` leads from a changed pixel to its source: an area at (10, 20) with `by` (0, 16) was copied
// from (10, 36). Only a plain copy can be shown as a move; other operations also depend on the
// pattern or the old pixels.
void Gdi::damageTransfer(const Rect& changed, Point by, const Region& clip, RasterOp rop) {
    if (changed.empty()) return;
    // Through a clip of several rectangles the bounds of what changed may hold gaps.
    if (rop.code() == RasterOp::kSrcCopy && clip.rects().size() == 1)
        screen_.damageMove(changed, {changed.left + by.x, changed.top + by.y});
    else
        screen_.damage(changed);
}

// Reaches the three rasterisers and the text drawer; the shape drawer and the blitter are not
// told.
void Gdi::setFastPaths(bool on) {
    painter_->setFastPaths(on);
    blocks_->setFastPaths(on);
    stretches_->setFastPaths(on);
    text_->setFastPaths(on);
}

}  // namespace win16
