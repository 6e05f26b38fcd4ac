// Block transfers between device contexts, which on this platform all draw on the one screen.
#include "win16/gdi/blitter.h"

#include "win16/gdi/block_transfer.h"
#include "win16/gdi/gdi.h"
#include "win16/gdi/span_painter.h"
#include "win16/gdi/stretch_transfer.h"

namespace win16 {

bool Blitter::bitBlt(DeviceContext& dest, const Rect& to, DeviceContext* source, Point from, DWORD rop) {
    // The source rectangle gets the destination's size, so equal mappings in both contexts lead to
    // the same-size path of stretchBlt.
    return stretchBlt(dest, to, source, Rect::ofSize(from.x, from.y, to.width(), to.height()), rop);
}

bool Blitter::stretchBlt(DeviceContext& dest, const Rect& to, DeviceContext* source, const Rect& from,
                         DWORD rop) {
    RasterOp op = RasterOp::fromRop3(rop);
    // Comes before the null check: an operation that reads no source works without a source
    // context, and `from` is then ignored.
    if (!op.usesSource()) return patBlt(dest, to, rop);
    if (!source) return false;
    if (to.empty() || from.empty()) return true;
    const Brush& brush = gdi_.brush(dest);
    // A null brush paints nothing, so an operation that needs the pattern succeeds without
    // touching a pixel; one that ignores the pattern goes on.
    if (op.usesPattern() && brush.style == BS_NULL) return true;
    std::uint32_t pattern = Framebuffer::fromColorref(brush.color);
    Rect d = dest.toScreen(to), s = source->toScreen(from);
    if (d.empty() || s.empty()) return true;
    // Compared in screen pixels, after both contexts have mapped their areas, because the mapping
    // decides whether pixels must be scaled.
    if (d.width() == s.width() && d.height() == s.height()) {
        const Rect changed = gdi_.blocks().transfer(d, {s.left, s.top}, dest.clip, op, pattern);
        // The offset leads from a destination pixel to its source: a source at x 10 and a
        // destination at x 30 give -20.
        gdi_.damageTransfer(changed, {s.left - d.left, s.top - d.top}, dest.clip, op);
    } else {
        gdi_.damage(gdi_.stretches().transfer(d, s, dest.clip, op, pattern, dest.stretchMode));
    }
    return true;
}

bool Blitter::patBlt(DeviceContext& dest, const Rect& to, DWORD rop) {
    RasterOp op = RasterOp::fromRop3(rop);
    // Refused here, since this path has no source to read; stretchBlt only passes on operations
    // that passed the same test.
    if (op.usesSource()) return false;
    if (to.empty()) return true;
    const Brush& brush = gdi_.brush(dest);
    if (op.usesPattern() && brush.style == BS_NULL) return true;
    const std::uint32_t pattern = Framebuffer::fromColorref(brush.color);
    // The fill runs first, and the area it returns is what gets reported as damaged.
    gdi_.damageFill(gdi_.painter().fill(dest.toScreen(to), dest.clip, op, pattern), dest.clip, op, pattern);
    return true;
}

}  // namespace win16
