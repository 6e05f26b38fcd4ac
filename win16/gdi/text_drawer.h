// Text on a device context: TextOut, DrawText, GetTextExtent and GetTextMetrics with the
// context's font, colours and background mode. Glyphs are blended by their coverage against
// what lies under them: in the opaque mode that is the background colour of the text's box.
#pragma once

#include <optional>
#include <string_view>

#include "win16/gdi/device_context.h"
#include "win16/gdi/text_layout.h"

namespace win16 {

class Gdi;
class RealizedFont;
struct Glyph;

class TextDrawer {
public:
    explicit TextDrawer(Gdi& gdi) : gdi_(gdi) {}

    // Off: glyphs are blended pixel by pixel (the reference of the fast row).
    void setFastPaths(bool on) { fastPaths_ = on; }

    // False when the context's font has no face.
    bool textOut(DeviceContext& dc, Point logical, std::string_view text);
    // The height of the text in logical units, 0 for no text or no face. With DT_CALCRECT it
    // draws nothing and sets the rectangle's right and bottom to the text's extent.
    int drawText(DeviceContext& dc, std::string_view text, Rect& logical, UINT format);
    // Width and height in logical units.
    std::optional<Point> textExtent(DeviceContext& dc, std::string_view text);
    bool textMetrics(DeviceContext& dc, TEXTMETRIC& metrics);

    // The face of the context's font at its device height; null when there is none.
    RealizedFont* realize(DeviceContext& dc);

private:
    void drawLine(DeviceContext& dc, RealizedFont& font, const TextLayout& layout,
                  std::string_view text, const TextLayout::Line& line, Point topLeft,
                  const Rect& limit);
    Rect blendGlyph(const DeviceContext& dc, const Glyph& glyph, Point at, std::uint32_t color,
                    const Rect& limit);
    Rect paintBar(const DeviceContext& dc, const Rect& bar, std::uint32_t color, const Rect& limit);

    Gdi& gdi_;
    bool fastPaths_ = true;
};

}  // namespace win16
