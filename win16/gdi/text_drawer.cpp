// Drawing lines of text: the opaque box, the glyphs, the underlines.
#include "win16/gdi/text_drawer.h"

#include <algorithm>

#include "win16/gdi/font_engine.h"
#include "win16/gdi/gdi.h"
#include "win16/gdi/glyph_blend.h"
#include "win16/gdi/span_painter.h"

namespace win16 {

namespace {

constexpr Rect kUnlimited{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

}  // namespace

RealizedFont* TextDrawer::realize(DeviceContext& dc) {
    Font& font = gdi_.font(dc);
    int h = font.logFont.lfHeight;
    int height = dc.mapping.mode() == MM_TEXT || h == 0 ? h : (h < 0 ? -1 : 1) * std::max(1, dc.mapping.lengthToDeviceY(h));
    if (!font.realized || font.realizedHeight != height) {
        font.realized = gdi_.fonts().realize(font.logFont, height);
        font.realizedHeight = height;
    }
    return font.realized.get();
}

Rect TextDrawer::paintBar(const DeviceContext& dc, const Rect& bar, std::uint32_t color, const Rect& limit) {
    return gdi_.painter().fill(bar.intersect(limit), dc.clip, RasterOp(RasterOp::kPatCopy), color);
}

Rect TextDrawer::blendGlyph(const DeviceContext& dc, const Glyph& g, Point at, std::uint32_t color,
                            const Rect& limit) {
    Rect area = Rect::ofSize(at.x, at.y, g.width, g.height).intersect(limit).intersect(gdi_.screen().bounds());
    Rect touched;
    if (area.empty()) return touched;
    for (const Rect& c : dc.clip.rects()) {
        Rect r = area.intersect(c);
        if (r.empty()) continue;
        touched = touched.unite(r);
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = gdi_.screen().row(y) + r.left;
            const std::uint8_t* coverage = &g.coverage[std::size_t(y - at.y) * g.width + (r.left - at.x)];
            if (fastPaths_)
                blendRow(row, coverage, r.width(), color);
            else
                blendRowReference(row, coverage, r.width(), color);
        }
    }
    return touched;
}

void TextDrawer::drawLine(DeviceContext& dc, RealizedFont& font, const TextLayout& layout,
                          std::string_view text, const TextLayout::Line& line, Point topLeft,
                          const Rect& limit) {
    const FontMetrics& m = font.metrics();
    Rect box = Rect::ofSize(topLeft.x, topLeft.y, line.width, m.height);
    Rect touched;
    if (dc.bkMode == OPAQUE)
        touched = paintBar(dc, box, Framebuffer::fromColorref(dc.bkColor), limit);
    std::uint32_t ink = Framebuffer::fromColorref(dc.textColor);
    int baseline = topLeft.y + m.ascent;
    layout.forEachShown(text, line, [&](BYTE c, int x, int advance, bool underlined) {
        const Glyph& g = font.glyph(c);
        Point at{topLeft.x + x + g.left, baseline - g.top};
        touched = touched.unite(blendGlyph(dc, g, at, ink, limit));
        if (underlined)  // the mnemonic's underline, two rows below the baseline row
            touched = touched.unite(paintBar(dc, Rect::ofSize(topLeft.x + x, baseline + 1, advance, 1), ink, limit));
    });
    if (m.underline)
        touched = touched.unite(paintBar(dc, Rect::ofSize(box.left, box.top + m.underlineTop, box.width(), m.underlineThickness), ink, limit));
    if (m.strikeOut)
        touched = touched.unite(paintBar(dc, Rect::ofSize(box.left, box.top + m.strikeOutTop, box.width(), m.strikeOutThickness), ink, limit));
    gdi_.damage(touched);
}

bool TextDrawer::textOut(DeviceContext& dc, Point logical, std::string_view text) {
    RealizedFont* font = realize(dc);
    if (!font) return false;
    TextLayout layout(font->advances(), DT_SINGLELINE | DT_NOPREFIX, 0);
    TextLayout::Line line = layout.nextLine(text, 0, 0);
    drawLine(dc, *font, layout, text, line, dc.toScreen(logical), kUnlimited);
    return true;
}

int TextDrawer::drawText(DeviceContext& dc, std::string_view text, Rect& logical, UINT format) {
    RealizedFont* font = realize(dc);
    if (!font) return 0;
    if (text.empty()) {
        if (format & DT_CALCRECT) logical.right = logical.left, logical.bottom = logical.top;
        return 0;
    }
    const FontMetrics& m = font->metrics();
    TextLayout layout(font->advances(), format, (format & DT_EXPANDTABS) ? 8 * m.aveCharWidth : 0);
    Rect r = dc.toScreen(logical);
    bool single = format & DT_SINGLELINE;

    if (format & DT_CALCRECT) {
        int widest = 0, lines = 0;
        for (std::size_t pos = 0; pos < text.size(); ++lines) {
            TextLayout::Line line = layout.nextLine(text, pos, r.width());
            widest = std::max(widest, line.width);
            pos = line.next;
        }
        logical.right = logical.left + dc.mapping.lengthToLogicalX(widest);
        logical.bottom = logical.top + dc.mapping.lengthToLogicalY(lines * m.height);
        return dc.mapping.lengthToLogicalY(lines * m.height);
    }

    int y = r.top;
    if (single && (format & DT_VCENTER)) y = r.top + (r.height() - m.height) / 2;
    else if (single && (format & DT_BOTTOM)) y = r.bottom - m.height;
    const Rect& limit = (format & DT_NOCLIP) ? kUnlimited : r;
    int lines = 0;
    for (std::size_t pos = 0; pos < text.size(); ++lines, y += m.height) {
        TextLayout::Line line = layout.nextLine(text, pos, r.width());
        int x = (format & DT_CENTER) ? (r.left + r.right - line.width) / 2
                : (format & DT_RIGHT) ? r.right - line.width
                                      : r.left;
        drawLine(dc, *font, layout, text, line, {x, y}, limit);
        pos = line.next;
    }
    return dc.mapping.lengthToLogicalY(lines * m.height);
}

std::optional<Point> TextDrawer::textExtent(DeviceContext& dc, std::string_view text) {
    RealizedFont* font = realize(dc);
    if (!font) return std::nullopt;
    TextLayout layout(font->advances(), DT_SINGLELINE | DT_NOPREFIX, 0);
    int width = layout.nextLine(text, 0, 0).width;
    return Point{dc.mapping.lengthToLogicalX(width), dc.mapping.lengthToLogicalY(font->metrics().height)};
}

bool TextDrawer::textMetrics(DeviceContext& dc, TEXTMETRIC& tm) {
    RealizedFont* font = realize(dc);
    if (!font) return false;
    const FontMetrics& m = font->metrics();
    const CoordinateMapping& map = dc.mapping;
    const LOGFONT& lf = gdi_.font(dc).logFont;
    tm = {};
    tm.tmHeight = INT16(map.lengthToLogicalY(m.height));
    tm.tmAscent = INT16(map.lengthToLogicalY(m.ascent));
    tm.tmDescent = INT16(map.lengthToLogicalY(m.descent));
    tm.tmInternalLeading = INT16(map.lengthToLogicalY(m.internalLeading));
    tm.tmExternalLeading = INT16(map.lengthToLogicalY(m.externalLeading));
    tm.tmAveCharWidth = INT16(map.lengthToLogicalX(m.aveCharWidth));
    tm.tmMaxCharWidth = INT16(map.lengthToLogicalX(m.maxCharWidth));
    tm.tmWeight = INT16(m.weight);
    tm.tmItalic = m.italic;
    tm.tmUnderlined = m.underline;
    tm.tmStruckOut = m.strikeOut;
    // As the platform's outline fonts report them.
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_DONTCARE) family = m.fixedPitch ? FF_MODERN : FF_SWISS;
    // The pitch bit is set for a variable pitch; the outline bits for every face here.
    tm.tmPitchAndFamily = BYTE(family | (m.fixedPitch ? 0 : 0x01) | 0x02 | 0x04);
    tm.tmCharSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    return true;
}

}  // namespace win16
