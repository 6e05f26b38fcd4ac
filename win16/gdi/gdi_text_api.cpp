// Text: DrawText, TextOut, GetTextExtent and GetTextMetrics.
#include "win16/gdi/gdi_api.h"
#include "win16/gdi/text_drawer.h"

using namespace win16;

// Text is drawn and measured by handing a device context and a pointer with its length to the
// current Gdi's text drawer. TracedText is built before ApiCall in the calls that take text,
// because the trace receives its pointer.
int WINAPI DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    TracedText traced(text, count);
    ApiCall call("DrawText", hdc, traced.get(), count, rect, format);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc || !text || !rect) return call.result(0);
    Rect r = Rect::fromRECT(*rect);
    int height = gdi.text().drawText(*dc, {text, std::size_t(textLength(text, count))}, r, format);
    // Only DT_CALCRECT writes the rectangle back; otherwise what drawText did to r stays local.
    if (format & DT_CALCRECT) *rect = r.toRECT();
    return call.result(height);
}

BOOL WINAPI TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    TracedText traced(text, std::max(count, 0));
    ApiCall call("TextOut", hdc, x, y, traced.get(), count);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc || (!text && count > 0)) return call.result(BOOL(FALSE));
    // Nothing to draw is a success, even with null text. Past this line text is non-null and count
    // is at least 1.
    if (count <= 0) return call.result(BOOL(TRUE));
    bool done = gdi.text().textOut(*dc, {coordinate(x), coordinate(y)}, {text, std::size_t(count)});
    return call.result(BOOL(done));
}

DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR text, int count) {
    TracedText traced(text, std::max(count, 0));
    ApiCall call("GetTextExtent", hdc, traced.get(), count);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc || (!text && count > 0)) return call.result(DWORD(0));
    // Null text gets here only with a count of 0 or less. The clamp keeps a count of -1 from
    // becoming a huge size_t.
    std::optional<Point> extent = gdi.text().textExtent(*dc, {text ? text : "", std::size_t(std::max(count, 0))});
    if (!extent) return call.result(DWORD(0));
    // Width goes low and height high: 300 by 16 gives 0x0010012C.
    return call.result(DWORD(MAKELONG(WORD(extent->x), WORD(extent->y))));
}

BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    ApiCall call("GetTextMetrics", hdc, metrics);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc || !metrics) return call.result(BOOL(FALSE));
    return call.result(BOOL(gdi.text().textMetrics(*dc, *metrics)));
}
