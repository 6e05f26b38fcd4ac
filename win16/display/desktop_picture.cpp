// The desktop pictures. The built-in one is drawn from code: a shaded backdrop with stripes, a
// tiled panel, three overlapping windows, a row of icons and a ring target. Every area carries
// a gradient, so no two squares of it look alike and any moved, inverted or shrunk part of it
// shows in a screenshot.
#include "win16/display/desktop_picture.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "win16/display/png.h"

namespace win16 {
namespace {

// Each channel is clamped, so the shading code may add and subtract freely: 280 becomes 255 and
// -20 becomes 0, without spilling into the next channel.
std::uint32_t rgb(int r, int g, int b) {
    return (std::uint32_t(std::clamp(r, 0, 255)) << 16) | (std::uint32_t(std::clamp(g, 0, 255)) << 8) |
           std::uint32_t(std::clamp(b, 0, 255));
}
int red(std::uint32_t c) { return int(c >> 16) & 0xFF; }
int green(std::uint32_t c) { return int(c >> 8) & 0xFF; }
int blue(std::uint32_t c) { return int(c) & 0xFF; }

constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0, kDarkGrey = 0x808080;

// A small deterministic generator, so the picture is the same on every run.
struct Sequence {
    std::uint32_t state;
    int next(int n) {
        // The state wraps modulo 2 to the 32nd. The result is taken from the upper half because
        // the low bits of such a generator repeat after short cycles.
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % std::uint32_t(n));
    }
};

// Draws shapes clipped to the framebuffer.
class Painter {
public:
    explicit Painter(Framebuffer& fb) : fb_(fb) {}

    // The base of all drawing here: calls colourAt for each pixel of the area that lies on the
    // framebuffer. It is given framebuffer coordinates, not offsets into the area, so clipping
    // does not shift a gradient.
    template <class ColourAt>
    void shade(const Rect& area, ColourAt colourAt) {
        const Rect r = area.intersect(fb_.bounds());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) fb_.at(x, y) = colourAt(x, y);
    }
    void fill(const Rect& area, std::uint32_t c) {
        shade(area, [c](int, int) { return c; });
    }
    // One pixel wide and inside the rectangle: right and bottom are exclusive, so the last column
    // is right - 1.
    void frame(const Rect& r, std::uint32_t c) {
        fill({r.left, r.top, r.right, r.top + 1}, c);
        fill({r.left, r.bottom - 1, r.right, r.bottom}, c);
        fill({r.left, r.top, r.left + 1, r.bottom}, c);
        fill({r.right - 1, r.top, r.right, r.bottom}, c);
    }
    // Raised or sunken 3D edge, as buttons and icons have.
    void bevel(const Rect& r, bool raised) {
        const std::uint32_t light = raised ? kWhite : kDarkGrey, dark = raised ? kDarkGrey : kWhite;
        fill({r.left, r.top, r.right, r.top + 1}, light);
        fill({r.left, r.top, r.left + 1, r.bottom}, light);
        // Drawn after the light edges, so the dark colour takes the corners at the bottom left and
        // top right.
        fill({r.left, r.bottom - 1, r.right, r.bottom}, dark);
        fill({r.right - 1, r.top, r.right, r.bottom}, dark);
    }
    void disc(int cx, int cy, int radius, std::uint32_t c) {
        // The extra 1 makes up for the exclusive right and bottom edges: radius 2 covers five
        // columns, cx - 2 to cx + 2. Pixels outside the circle are given back their own colour.
        shade({cx - radius, cy - radius, cx + radius + 1, cy + radius + 1}, [&](int x, int y) {
            const int dx = x - cx, dy = y - cy;
            return dx * dx + dy * dy <= radius * radius ? c : fb_.at(x, y);
        });
    }
    // Word-shaped blocks where text would be: the eye reads it as a line of writing.
    void greekedText(const Rect& line, std::uint32_t c, std::uint32_t seed) {
        Sequence words{seed};
        // At least 2, so that each step moves on even for a line of no height.
        const int glyph = std::max(2, line.height() / 2);
        for (int x = line.left; x < line.right;) {
            const int width = std::min(line.right, x + glyph * (2 + words.next(6))) - x;
            fill(Rect::ofSize(x, line.top + line.height() / 3, width, line.height() / 3 + 1), c);
            x += width + glyph;
        }
    }
    std::uint32_t at(int x, int y) const { return fb_.at(x, y); }

private:
    Framebuffer& fb_;
};

// Level changes come at most every few pixels across any area, so two squares never match.
int ramp(int pos, int start, int length, int levels) {
    // Multiplies before dividing, so the steps are not lost: position 50 of 100 with 70 levels
    // gives 35. An empty length gives 0 instead of a division by zero.
    return length > 0 ? (pos - start) * levels / length : 0;
}

void drawBackdrop(Painter& p, int w, int h) {
    p.shade({0, 0, w, h}, [&](int x, int y) {
        int r = red(kDesktopColor) - 30 + ramp(x, 0, w, 70);
        int g = green(kDesktopColor) - 25 + ramp(y, 0, h, 50);
        int b = blue(kDesktopColor) + 30 - ramp(x + y, 0, w + h, 60);
        // The sum x + y is cut into bands of ten, and one band in five is lightened: 0 to 9, 50 to
        // 59 and so on.
        if ((x + y) / 10 % 5 == 0) r += 30, g += 30, b += 30;  // diagonal stripes
        // One pixel in forty along a row. Since y is below h, the added 4 * h keeps the value
        // positive and only shifts the pattern.
        if ((x - y + 4 * h) % 40 == 0) r -= 45, g -= 45, b -= 45;  // fine lines the other way
        return rgb(r, g, b);
    });
}

// Reads the pixels it tints, so the backdrop must be there first.
void drawTilePanel(Painter& p, const Rect& panel, int tile) {
    p.frame(panel, kBlack);
    Sequence colours{7};
    for (int y = panel.top + 1; y < panel.bottom - 1; y += tile)
        for (int x = panel.left + 1; x < panel.right - 1; x += tile) {
            const std::uint32_t c = kPalette[colours.next(16)];
            // Each tile ends one pixel short of the next, which leaves a grid of untinted backdrop
            // lines between them.
            p.shade(Rect{x, y, x + tile - 1, y + tile - 1}.intersect(panel), [&](int px, int py) {
                const std::uint32_t under = p.at(px, py);  // a quarter of the backdrop shows through
                return rgb((3 * red(c) + red(under)) / 4, (3 * green(c) + green(under)) / 4,
                           (3 * blue(c) + blue(under)) / 4);
            });
        }
}

// A paper-white area whose red falls off to the right and blue downwards.
void drawPaper(Painter& p, const Rect& r) {
    p.shade(r, [&](int x, int y) {
        return rgb(255 - ramp(x, r.left, r.width(), 40), 250, 255 - ramp(y, r.top, r.height(), 40));
    });
}

// A window of the platform's look: border, sizing frame, caption with its buttons, menu bar.
// Returns the client area.
Rect drawWindow(Painter& p, const Rect& r, int bar, bool active, std::uint32_t seed) {
    p.frame(r, kBlack);
    // From here inwards: the sizing frame three pixels wide, a black line, then the caption and
    // the menu bar.
    const Rect sizing{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    p.fill(sizing, active ? 0xC0C0C0 : 0xE0E0E0);
    const Rect inner{sizing.left + 3, sizing.top + 3, sizing.right - 3, sizing.bottom - 3};
    p.frame(inner, kBlack);

    const Rect caption{inner.left + 1, inner.top + 1, inner.right - 1, inner.top + 1 + bar};
    p.shade(caption, [&](int x, int) {
        const int t = ramp(x, caption.left, caption.width(), 96);
        // The active caption runs from dark blue to brighter blue; an inactive one is nearly white
        // and loses a little red and green to the right.
        return active ? rgb(0, 0, 128 + t) : rgb(255 - t / 3, 255 - t / 3, 255);
    });
    const Rect systemBox = Rect::ofSize(caption.left, caption.top, bar, bar);
    p.fill(systemBox, kGrey);
    p.fill(Rect::ofSize(systemBox.left + 3, systemBox.top + bar / 2 - 1, bar - 6, 3), kWhite);
    p.frame(systemBox, kBlack);
    for (int i = 1; i <= 2; ++i) {  // minimise and maximise
        // The first button sits at the right edge and the second to its left.
        const Rect button = Rect::ofSize(caption.right - i * bar, caption.top, bar, bar);
        p.fill(button, kGrey);
        p.bevel(button, true);
        const int cx = button.left + bar / 2, cy = button.top + bar / 2;
        // Builds a triangle from rows 1, 3, 5 and more pixels wide. For the first button the rows
        // widen downwards, so it points up; for the second they widen upwards, so it points down.
        // A bar of 16 gives four rows.
        for (int k = 0; k < bar / 4; ++k)
            p.fill({cx - k, cy + (i == 1 ? k : -k), cx + k + 1, cy + (i == 1 ? k : -k) + 1}, kBlack);
    }
    p.greekedText({caption.left + caption.width() / 3, caption.top + 2, caption.right - caption.width() / 3,
                   caption.bottom - 2},
                  active ? kWhite : kBlack, seed);

    const Rect menu{caption.left, caption.bottom, caption.right, caption.bottom + bar};
    // This line lies just below the menu bar, which is why the client area returned starts one row
    // further down.
    p.fill({menu.left, menu.bottom, menu.right, menu.bottom + 1}, kBlack);
    drawPaper(p, menu);
    p.greekedText({menu.left + 4, menu.top + 3, menu.left + menu.width() * 2 / 3, menu.bottom - 3}, kBlack,
                  seed + 1);
    return {menu.left, menu.bottom + 1, menu.right, inner.bottom - 1};
}

void drawIcon(Painter& p, int x, int y, int size, int kind) {
    const Rect r = Rect::ofSize(x, y, size, size);
    // Picks from entries 9 to 15, the bright colours at the end of the palette.
    const std::uint32_t c = kPalette[9 + kind % 7];
    p.shade(r, [&](int px, int py) {
        const int t = ramp(px + py, x + y, 2 * size, 80);
        return rgb(red(c) - t, green(c) - t, blue(c) - t);
    });
    p.bevel(r, true);
    // This frame lies one pixel outside the icon, so it does not cover the bevel.
    p.frame({x - 1, y - 1, x + size + 1, y + size + 1}, kBlack);
    // The symbol repeats after four kinds and the colour after seven, so 28 icons pass before a
    // pair of both comes again.
    switch (kind % 4) {
    case 0: p.disc(x + size / 2, y + size / 2, size / 4, kWhite); break;
    case 1:
        for (int i = 3; i < size - 3; ++i) p.fill(Rect::ofSize(x + i, y + i, 2, 2), kBlack);
        break;
    case 2:
        p.fill(Rect::ofSize(x + size / 2 - 1, y + 4, 3, size - 8), kWhite);
        p.fill(Rect::ofSize(x + 4, y + size / 2 - 1, size - 8, 3), kWhite);
        break;
    default: p.fill(Rect::ofSize(x + 6, y + 6, size / 2, size / 3), kBlack); break;
    }
}

// Paints from back to front, since nothing here is clipped by what lies above it: a later shape
// simply covers an earlier one. Sizes follow the screen, with lower limits so that small screens
// still get visible parts.
void drawBuiltIn(Framebuffer& fb) {
    const int w = fb.width(), h = fb.height();
    Painter p(fb);
    drawBackdrop(p, w, h);

    const int tile = std::max(6, w / 40);
    // Room for 5 by 13 tiles and the frame: a screen 640 wide has tiles of 16 and a panel of 82 by
    // 210.
    drawTilePanel(p, Rect::ofSize(w / 32, h / 14, tile * 5 + 2, tile * 13 + 2), tile);

    // The height of captions and menu bars, and the base for icon and line sizes: 18 on a screen
    // 480 high.
    const int bar = std::max(10, h / 26);
    auto part = [&](int x, int y, int cx, int cy) {  // hundredths of the screen
        // Multiplies first, to keep the precision: on 640 by 480, part(30, 56, 34, 30) starts at
        // 192, 268 and measures 217 by 144.
        return Rect::ofSize(w * x / 100, h * y / 100, w * cx / 100, h * cy / 100);
    };

    // Bottom of the z-order first: a text document.
    const Rect text = drawWindow(p, part(30, 56, 34, 30), bar, false, 11);
    drawPaper(p, text);
    // Lines are three quarters of a bar apart; one that would reach the bottom of the client area
    // is left out.
    for (int line = 0; text.top + 4 + (line + 1) * bar * 3 / 4 < text.bottom; ++line)
        p.greekedText(Rect::ofSize(text.left + 6, text.top + 4 + line * bar * 3 / 4, text.width() * 3 / 4,
                                   bar * 3 / 4 - 2),
                      kBlack, 100 + line);

    // A colour ramp with a ring target: every shrinking step shows in the rings.
    const Rect colours = drawWindow(p, part(58, 30, 36, 40), bar, false, 23);
    p.shade(colours, [&](int x, int y) {
        // The width is split into six segments of 64 steps, and phase is the way through one, 0 to
        // 252. Step 100 lies in segment 1 at phase 144.
        const int t = ramp(x, colours.left, colours.width(), 6 * 64), phase = t % 64 * 4;
        const int v = 255 - ramp(y, colours.top, colours.height(), 80);
        static constexpr int kHue[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
        const int* from = kHue[t / 64 % 6];
        // The last segment leads back to the first colour.
        const int* to = kHue[(t / 64 + 1) % 6];
        // Blends two neighbouring colours and darkens by the row. At step 100, between yellow and
        // green, the top row gets red 111 and green 255.
        auto mix = [&](int i) { return (from[i] * (255 - phase) + to[i] * phase) * v / 255; };
        return rgb(mix(0), mix(1), mix(2));
    });
    const int cx = colours.left + colours.width() / 2, cy = colours.top + colours.height() / 2;
    // The discs shrink by 6 from the outside in, so each leaves a ring of the one before it. Odd
    // ones are white; the even ones take palette entries 1, 3 and 5 in turn.
    for (int ring = std::min(colours.width(), colours.height()) / 2 - 4, i = 0; ring > 2; ring -= 6, ++i)
        p.disc(cx, cy, ring, i % 2 ? kWhite : kPalette[1 + i % 6]);

    // On top, the active window: a group of program icons.
    const Rect group = drawWindow(p, part(22, 8, 46, 42), bar, true, 37);
    drawPaper(p, group);
    const int icon = std::max(8, bar * 2);
    int kind = 0;
    // An icon is placed only when a bar's height is left below it for its label. The inner loop
    // likewise keeps half an icon free on the right, since the label is wider than the icon by a
    // quarter on both sides.
    for (int y = group.top + icon / 2; y + icon + bar <= group.bottom; y += icon * 2)
        for (int x = group.left + icon / 2; x + icon * 3 / 2 <= group.right; x += icon * 2, ++kind) {
            drawIcon(p, x, y, icon, kind);
            p.greekedText(Rect::ofSize(x - icon / 4, y + icon + 2, icon * 3 / 2, bar / 2 + 2), kBlack, 200 + kind);
        }

    // Minimised programs along the bottom edge, as icons on the desktop.
    for (int i = 0, x = w / 32; x + icon <= w * 3 / 4; ++i, x += icon * 5 / 2) {
        // The offset of 3 makes this row start with another symbol and colour than the group
        // above.
        drawIcon(p, x, h - icon * 2, icon, i + 3);
        p.greekedText(Rect::ofSize(x - icon / 4, h - icon + 2, icon * 3 / 2, bar / 2 + 2), kWhite, 300 + i);
    }
}

// Straight alpha over the desktop colour, rounded.
std::uint32_t over(std::uint32_t argb, std::uint32_t under) {
    const int a = int(argb >> 24);
    // Adding 127 rounds to the nearest level. Alpha 255 gives the top colour exactly and 0 the
    // lower one; white at alpha 128 over black gives 128.
    auto mix = [&](int top, int bottom) { return (top * a + bottom * (255 - a) + 127) / 255; };
    return rgb(mix(red(argb), red(under)), mix(green(argb), green(under)), mix(blue(argb), blue(under)));
}

std::optional<std::uint32_t> parseColour(std::string_view hex) {
    // The length and the digits are checked first, so the conversion below can neither throw nor
    // accept a sign or a prefix. The cast is needed because isxdigit takes no negative values.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit((unsigned char)c); }))
        return std::nullopt;
    return std::uint32_t(std::stoul(std::string(hex), nullptr, 16));
}

}  // namespace

// On failure the result is empty and error holds the reason.
std::optional<DesktopSource> parseDesktopSource(std::string_view value, std::string& error) {
    if (value.empty()) {
        error = "empty; give a PNG file or a colour #RRGGBB";
        return std::nullopt;
    }
    // A leading # means a colour, so a file whose name starts with one has to be given with a
    // path, such as ./#1.png.
    if (value.front() == '#') {
        if (auto colour = parseColour(value.substr(1))) return DesktopColor{*colour};
        error = "'" + std::string(value) + "' is not a colour of the form #RRGGBB";
        return std::nullopt;
    }
    if (auto picture = readPngFile(std::filesystem::path(value), error)) return std::move(*picture);
    return std::nullopt;
}

void paintDesktop(Framebuffer& fb, const DesktopSource& source) {
    const auto* colour = std::get_if<DesktopColor>(&source);
    // The whole framebuffer gets a base colour first. For a plain colour that is all; for a
    // picture it fills what the picture does not cover.
    for (int y = 0; y < fb.height(); ++y) std::fill_n(fb.row(y), fb.width(), colour ? colour->rgb : kDesktopColor);
    if (std::holds_alternative<BuiltInDesktop>(source)) {
        drawBuiltIn(fb);
    } else if (!colour) {
        const Picture& picture = std::get<Picture>(source);
        // The picture is placed at the top left at its own size: what exceeds the framebuffer is
        // cut off, and nothing is scaled.
        for (int y = 0; y < std::min(fb.height(), picture.height); ++y)
            for (int x = 0; x < std::min(fb.width(), picture.width); ++x)
                fb.at(x, y) = over(picture.pixels[std::size_t(y) * picture.width + x], kDesktopColor);
    }
}

Framebuffer makeDesktop(int width, int height, const DesktopSource& source) {
    Framebuffer fb(width, height);
    paintDesktop(fb, source);
    return fb;
}

}  // namespace win16
