// The window tree and who has the input: geometry, z-order, update regions, activation,
// focus and the pointer.
#include "win16/user/window_manager.h"

#include <algorithm>
#include <cassert>

#include "win16/base/ansi.h"
#include "win16/user/message_queue.h"

namespace win16 {

namespace {

constexpr int kBorder = 1;      // SM_CXBORDER
constexpr int kDlgFrame = 4;    // SM_CXDLGFRAME
constexpr int kCaption = 20;    // SM_CYCAPTION: the bar and the line under it
constexpr int kScrollBar = 17;  // SM_CXVSCROLL

bool sameClassName(std::string_view a, std::string_view b) { return ansiCompareIgnoringCase(a, b) == 0; }

}  // namespace

// ES_PASSWORD is a control style whose bit can mean something else for another class, so the class
// name has to match as well.
bool isPasswordEdit(const Window& w) { return sameClassName(w.cls->name, "Edit") && (w.style & ES_PASSWORD); }

WindowManager::WindowManager(Platform& platform)
    : platform_(platform), cursor_(LoadCursor(HINSTANCE{}, IDC_ARROW)) {
    // This reads the platform's screen size to clamp the position, so the screen must exist before
    // the manager is built. moveCursor also sets cursorKnown_ to true, which is why the display's
    // own answer is stored after it.
    moveCursor(platform.display().pointerPosition());
    cursorKnown_ = platform.display().pointerKnown();
}

WindowManager::~WindowManager() = default;

// ---- classes ------------------------------------------------------------------------------------

bool WindowManager::registerClass(const WindowClass& cls) {
    if (findClass(cls.name)) return false;
    // Each class has its own allocation, so the pointers held in Window::cls stay valid when the
    // vector grows.
    classes_.push_back(std::make_unique<WindowClass>(cls));
    return true;
}

const WindowClass* WindowManager::findClass(std::string_view name) const {
    for (const auto& c : classes_)
        if (sameClassName(c->name, name)) return c.get();
    return nullptr;
}

bool WindowManager::unregisterClass(std::string_view name) {
    // Built-in classes never match here, so asking to remove one fails just like an unknown name.
    auto it = std::find_if(classes_.begin(), classes_.end(),
                           [&](const auto& c) { return !c->builtIn && sameClassName(c->name, name); });
    if (it == classes_.end()) return false;
    // Windows point straight at their class, so a class with even one window left must stay
    // registered.
    for (const auto& [handle, w] : windows_)
        if (w->cls == it->get()) return false;
    classes_.erase(it);
    return true;
}

int WindowManager::classCount() const {
    return int(std::count_if(classes_.begin(), classes_.end(), [](const auto& c) { return !c->builtIn; }));
}

// ---- the tree -----------------------------------------------------------------------------------

Window* WindowManager::find(HWND hwnd) {
    auto it = windows_.find(hwnd.value);
    return it == windows_.end() ? nullptr : it->second.get();
}

const Window* WindowManager::find(HWND hwnd) const {
    auto it = windows_.find(hwnd.value);
    return it == windows_.end() ? nullptr : it->second.get();
}

// Handles step by 4 from nextHandle_. When the 16-bit counter wraps it passes over 0, the null
// handle, and over handles still in use. With WS_CHILD, parentOrOwner must name an existing
// window, because its child list is used without a check.
Window& WindowManager::create(const WindowClass& cls, DWORD exStyle, DWORD style, HWND parentOrOwner) {
    while (windows_.count(nextHandle_) || nextHandle_ == 0) nextHandle_ += 4;
    auto w = std::make_unique<Window>();
    w->handle = HWND(nextHandle_);
    nextHandle_ += 4;
    // Only the address is kept, so cls must be the registered object that findClass returns and
    // not a caller's copy. unregisterClass compares the same addresses.
    w->cls = &cls;
    // The procedure is copied per window, so replacing it on one window leaves the class and its
    // other windows alone.
    w->proc = cls.proc;
    w->style = style;
    w->exStyle = exStyle;
    w->extra.assign(std::size_t(std::max(cls.windowExtra, 0)), 0);
    Window& ref = *w;
    if (style & WS_CHILD) {
        ref.parent = parentOrOwner;
        // Children join at the bottom, so that creation order is z-order and tab order.
        find(parentOrOwner)->children.push_back(ref.handle);
    } else {
        // Owners are always top-level windows: a child passed as owner is replaced by the
        // top-level window that contains it.
        ref.owner = parentOrOwner ? HWND(topLevelOf(parentOrOwner)) : HWND{};
        // A window owned by a topmost one is topmost too, or it would open behind its owner.
        if (const Window* o = find(ref.owner); o && (o->exStyle & WS_EX_TOPMOST)) ref.exStyle |= WS_EX_TOPMOST;
        // The front is only a provisional place. bringToTop needs the handle to be in the list
        // already, and then moves it below the topmost windows if it isn't one of them.
        topLevels_.insert(topLevels_.begin(), ref.handle);
    }
    windows_.emplace(ref.handle.value, std::move(w));
    if (!(style & WS_CHILD)) bringToTop(ref);
    return ref;
}

// Frees this one window and sends no messages. Its children are not freed with it, and any Window
// pointer or reference to it is dead afterwards. An unknown handle does nothing.
void WindowManager::unlinkAndFree(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    if (w->isChild()) {
        if (Window* p = find(w->parent)) std::erase(p->children, hwnd);
    } else {
        std::erase(topLevels_, hwnd);
    }
    forgetWindow(hwnd);
    windows_.erase(hwnd.value);
}

// The list is in z-order, top first. A child whose parent can't be found gets the top-level list
// instead.
const std::vector<HWND>& WindowManager::siblingsOf(const Window& w) const {
    if (w.isChild())
        if (const Window* p = find(w.parent)) return p->children;
    return topLevels_;
}

HWND WindowManager::topLevelOf(HWND hwnd) const {
    const Window* w = find(hwnd);
    // The climb follows parents, not owners, so an owned dialog is its own top level. If a parent
    // is missing, the last window found is returned; an unknown handle gives null.
    while (w && w->isChild()) {
        const Window* p = find(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : HWND{};
}

bool WindowManager::isAncestor(HWND ancestor, HWND hwnd) const {
    // The walk begins at hwnd itself and ends at its top-level window. Ownership doesn't count as
    // ancestry.
    for (const Window* w = find(hwnd); w; w = w->isChild() ? find(w->parent) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

void WindowManager::bringToTop(Window& w) {
    if (w.isChild()) return;
    auto was = std::find(topLevels_.begin(), topLevels_.end(), w.handle);
    // The old index is kept because erasing invalidates the iterator, and the loop at the end
    // needs to know how far the window rose.
    const auto wasAt = was - topLevels_.begin();
    topLevels_.erase(was);
    // Topmost windows stay above the others; an owned window stays above its owner.
    bool topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
    auto pos = topLevels_.begin();
    if (!topmost)
        pos = std::find_if(topLevels_.begin(), topLevels_.end(),
                           [&](HWND h) { return !(find(h)->exStyle & WS_EX_TOPMOST); });
    auto now = topLevels_.insert(pos, w.handle);
    // What lies under the pointer changes only where the window now covers one that was above it.
    if (!isVisible(w) || !windowScreenRect(w).contains(cursorPos_)) return;
    // The windows passed now sit just after the raised one, up to its old index. With A, B, C and
    // C raised, wasAt is 2 and the loop checks indexes 1 and 2, which are A and B.
    for (auto passed = now + 1; passed <= topLevels_.begin() + wasAt; ++passed)
        if (const Window* o = find(*passed); o && isVisible(*o) && windowScreenRect(*o).contains(cursorPos_)) {
            platform_.queue().markMouseMoved();
            return;
        }
}

// ---- geometry -----------------------------------------------------------------------------------

NonClientInsets WindowManager::insets(const Window& w) const {
    // The first matching style sets the frame width. WS_CAPTION consists of the WS_BORDER and
    // WS_DLGFRAME bits, so it is compared as a whole mask. A captioned window without a thick
    // frame gets frame 1 and top 1 + 19 = 20; with WS_THICKFRAME it gets 4 and 4 + 19 = 23.
    NonClientInsets n;
    int frame = 0;
    if (w.exStyle & WS_EX_DLGMODALFRAME)
        frame = kDlgFrame + ((w.style & WS_BORDER) ? kBorder : 0);
    else if (w.style & WS_THICKFRAME)
        frame = kDlgFrame;
    else if ((w.style & WS_CAPTION) == WS_DLGFRAME)
        frame = kDlgFrame;
    else if (w.style & WS_BORDER)
        frame = kBorder;
    n.left = n.top = n.right = n.bottom = frame;
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        n.caption = kCaption - kBorder;
        n.top += n.caption;
    }
    // The bar's outline lies on the border, so a bordered window grows by one pixel less.
    if (w.style & WS_VSCROLL) n.right += kScrollBar - std::min(frame, kBorder);
    return n;
}

// A child's rectangle is relative to its parent's client area, so this recurses through
// clientOrigin up to the top level. With a captioned parent at (100, 50) and a frame of 1, the
// client origin is (101, 70), and a child at (10, 10) lands at (111, 80).
Rect WindowManager::windowScreenRect(const Window& w) const {
    Rect r = w.rect;
    if (w.isChild())
        if (const Window* p = find(w.parent)) {
            Point o = clientOrigin(*p);
            r = r.offset(o.x, o.y);
        }
    return r;
}

Rect WindowManager::clientScreenRect(const Window& w) const {
    Rect r = windowScreenRect(w);
    NonClientInsets n = insets(w);
    Rect c{r.left + n.left, r.top + n.top, r.right - n.right, r.bottom - n.bottom};
    // A window smaller than its own frame gets an empty client area, not one with a negative size.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

Rect WindowManager::verticalBarRect(const Window& w) const {
    if (!(w.style & WS_VSCROLL)) return {};
    Rect client = clientScreenRect(w);
    // The bar reaches one pixel over the border above and below, matching the pixel that insets
    // saves on the right. A window without a bottom frame has no overlap. The final intersection
    // keeps the bar inside a window narrower than the bar itself.
    int overlap = std::min(insets(w).bottom, kBorder);
    Rect bar{client.right, client.top - overlap, client.right + kScrollBar, client.bottom + overlap};
    return bar.intersect(windowScreenRect(w));
}

Point WindowManager::clientOrigin(const Window& w) const {
    Rect c = clientScreenRect(w);
    return {c.left, c.top};
}

bool WindowManager::isVisible(const Window& w) const {
    // A window being destroyed counts as hidden, and so does everything inside it, even while its
    // WS_VISIBLE bit is still set.
    for (const Window* x = &w; x; x = x->isChild() ? find(x->parent) : nullptr)
        if (!(x->style & WS_VISIBLE) || x->destroying) return false;
    return true;
}

bool WindowManager::isEnabled(const Window& w) const { return !(w.style & WS_DISABLED); }

// Starts from the window's rectangle on the screen, then climbs to the top level. At each level it
// clips to the parent's client area and cuts out the siblings lying above.
void WindowManager::visibleRegion(const Window& w, bool clientArea, Region& region) const {
    region.clear();
    if (!isVisible(w)) return;
    region.assign((clientArea ? clientScreenRect(w) : windowScreenRect(w)).intersect(platform_.screen().bounds()));
    if (clientArea && (w.style & WS_CLIPCHILDREN))
        for (HWND c : w.children)
            if (const Window* child = find(c); child && isVisible(*child))
                region.subtract(windowScreenRect(*child));
    const Window* level = &w;
    while (level) {
        const Window* parent = level->isChild() ? find(level->parent) : nullptr;
        if (parent) region.intersect(clientScreenRect(*parent));
        // Top-level windows always give way to those above them. A child does so only with
        // WS_CLIPSIBLINGS; without it, its region may overlap its siblings.
        bool clipSiblings = !parent || (level->style & WS_CLIPSIBLINGS);
        if (clipSiblings) {
            for (HWND s : siblingsOf(*level)) {
                // The list runs from the top down, so everything after this window lies beneath it
                // and hides nothing.
                if (s == level->handle) break;
                const Window* sibling = find(s);
                // The sibling's own flags are enough here: w is visible, so the parent they share
                // is visible too.
                if (sibling && (sibling->style & WS_VISIBLE) && !sibling->destroying)
                    region.subtract(windowScreenRect(*sibling));
            }
        }
        level = parent;
    }
}

const DcGeometry& WindowManager::dcGeometry(HWND hwnd, bool clientArea) {
    DcGeometry& g = geometry_;
    if (!hwnd) {
        g.origin = {0, 0};
        g.clip.assign(platform_.screen().bounds());
        return g;
    }
    const Window* w = find(hwnd);
    // A handle that no longer names a window gets an empty clip, so a DC taken for it has nowhere
    // to draw.
    if (!w) {
        g.origin = {0, 0};
        g.clip.clear();
        return g;
    }
    Rect r = clientArea ? clientScreenRect(*w) : windowScreenRect(*w);
    g.origin = {r.left, r.top};
    visibleRegion(*w, clientArea, g.clip);
    return g;
}

HWND WindowManager::windowFromPoint(Point p) const {
    for (HWND top : topLevels_) {
        const Window* w = find(top);
        if (!w || !isVisible(*w) || !windowScreenRect(*w).contains(p)) continue;
        // Down through the children that contain the point.
        for (;;) {
            const Window* hit = nullptr;
            // Children are considered only inside the client area, so a point on the frame or
            // scroll bar belongs to the window itself. Each pass goes one level deeper, and the
            // loop ends at the first window with no child that accepts the point.
            if (clientScreenRect(*w).contains(p))
                for (HWND c : w->children) {
                    const Window* child = find(c);
                    // A group box answers HTTRANSPARENT: the point goes to the controls inside it.
                    if (child && isVisible(*child) && windowScreenRect(*child).contains(p) &&
                        sendTo(c, WM_NCHITTEST, 0, MAKELPARAM(WORD(p.x), WORD(p.y))) != HTTRANSPARENT) {
                        hit = child;
                        break;
                    }
                }
            if (!hit) return w->handle;
            w = hit;
        }
    }
    return {};
}

int WindowManager::hitTest(const Window& w, Point p) const {
    Rect outer = windowScreenRect(w);
    if (!outer.contains(p)) return HTNOWHERE;
    // The order matters: the scroll bar overlaps the border by a pixel, and testing it before the
    // caption and border makes that pixel answer HTVSCROLL.
    if (clientScreenRect(w).contains(p)) return HTCLIENT;
    if (verticalBarRect(w).contains(p)) return HTVSCROLL;
    NonClientInsets n = insets(w);
    if (n.caption) {
        // The last pixel row of the top inset is left out, as it is the line under the bar. With a
        // frame of 1 and the window at y 0, the bar spans 1 to 19 and the client area starts at
        // 20. The system menu is a square at the left end, as wide as the caption is high.
        Rect bar{outer.left + n.left, outer.top + n.top - n.caption, outer.right - n.right,
                 outer.top + n.top - 1};
        if (bar.contains(p)) {
            bool sysMenu = (w.style & WS_SYSMENU) && p.x < bar.left + n.caption;
            return sysMenu ? HTSYSMENU : HTCAPTION;
        }
    }
    return HTBORDER;
}

// ---- painting -----------------------------------------------------------------------------------

void WindowManager::invalidate(Window& w, const Region& screenArea, bool erase, bool withChildren) {
    // Hidden windows collect no update region, so whoever shows a window has to invalidate it
    // afterwards.
    if (!isVisible(w)) return;
    Region area = screenArea;
    area.intersect(windowScreenRect(w));
    if (area.empty()) return;
    Region client = area;
    client.intersect(clientScreenRect(w));
    if (!client.empty()) {
        w.update.add(client);
        // Once an erase is asked for, a later call without one doesn't cancel it.
        w.erasePending = w.erasePending || erase;
    }
    if (client.rects() != area.rects()) w.ncPaintPending = true;  // some of it is frame
    if (withChildren)
        for (HWND c : w.children)
            if (Window* child = find(c)) invalidate(*child, area, erase, true);
}

void WindowManager::expose(const Rect& area) {
    // Goes through the windows from the top down. Each takes the part it covers, and that part is
    // removed from what is left, so windows below aren't repainted where they can't be seen.
    // Whatever remains at the end is desktop.
    Region remaining(area.intersect(platform_.screen().bounds()));
    for (HWND top : topLevels_) {
        Window* w = find(top);
        if (!w || !isVisible(*w)) continue;
        Region here = remaining;
        here.intersect(windowScreenRect(*w));
        if (here.empty()) continue;
        w->ncPaintPending = true;
        invalidate(*w, here, true, true);
        remaining.subtract(windowScreenRect(*w));
    }
    // The desktop paints itself at once.
    Framebuffer& screen = platform_.screen();
    for (const Rect& r : remaining.rects()) {
        platform_.display().repaintDesktop(screen, r);
        screen.damage(r);
    }
}

// Call this once the window is already hidden, marked as destroying or moved. While it still
// counts as visible over the area, expose would assign the area to it and not to what lies
// beneath.
void WindowManager::uncover(const Window& w, const Rect& area) {
    if (Window* p = w.isChild() ? find(w.parent) : nullptr)
        invalidate(*p, Region(area), true, true);
    else
        expose(area);
}

HWND WindowManager::nextWindowToPaint() const {
    // Parents before their children, top windows first.
    std::vector<HWND> stack(topLevels_.rbegin(), topLevels_.rend());
    // Handles are pushed in reverse so that the topmost is popped first. A hidden window is
    // dropped with all its children. The same window is returned again until its update region is
    // empty and ncPaintPending is cleared.
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        const Window* w = find(h);
        if (!w || !isVisible(*w)) continue;
        if (!w->update.empty() || w->ncPaintPending) return h;
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return {};
}

// ---- activation and focus -----------------------------------------------------------------------

bool WindowManager::activate(HWND hwnd, bool force, int how) {
    // A child stands for its top-level window, and null means that no window is to be active.
    hwnd = topLevelOf(hwnd);
    if (hwnd == active_) return true;
    HWND old = active_;
    if (Window* o = find(old); o && !o->destroying) {
        // The old window may answer FALSE to WM_NCACTIVATE to keep the activation. With force its
        // answer is ignored, and a window being destroyed isn't asked at all.
        BOOL letGo = BOOL(sendTo(old, WM_NCACTIVATE, FALSE, 0));
        if (!letGo && !force) return false;
        sendTo(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd.value, 0));
    }
    // Set before the new window hears anything, so its handlers already see it as active.
    active_ = hwnd;
    Window* w = find(hwnd);
    if (!w) {
        topLevelsChanged();
        return true;
    }
    if (!appActive_) {
        appActive_ = true;
        // A copy is walked because the handlers may create, destroy or reorder top-level windows
        // while the messages go out.
        std::vector<HWND> tops = topLevels_;
        for (HWND t : tops) sendTo(t, WM_ACTIVATEAPP, TRUE, 0);
    }
    bringToTop(*w);
    // Each message can end with the window destroyed, so the handle is looked up again before the
    // next one.
    if (find(hwnd)) sendTo(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (find(hwnd)) sendTo(hwnd, WM_ACTIVATE, WORD(how), MAKELPARAM(old.value, 0));
    topLevelsChanged();
    return true;
}

// Returns the window that had the focus. Null can mean that none had it, that hwnd is unknown, or
// that the active window refused to let go. Passing null just takes the focus away.
HWND WindowManager::setFocus(HWND hwnd) {
    HWND old = focus_;
    if (hwnd == old) return old;
    if (hwnd) {
        Window* w = find(hwnd);
        if (!w) return {};
        HWND top = topLevelOf(hwnd);
        // Focusing a window of another top-level window activates that one first.
        if (top != active_ && !activate(top, false)) return {};
        if (!find(hwnd)) return {};
        // The window's WM_ACTIVATE handler may have set this very focus already, and its messages
        // have then been sent.
        if (focus_ == hwnd) return old;
    }
    HWND previous = focus_;
    focus_ = hwnd;
    if (previous != old) old = previous;  // the activation moved the focus meanwhile
    if (old && find(old)) sendTo(old, WM_KILLFOCUS, hwnd.value, 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed the window.
    // WM_SETFOCUS goes out only if hwnd still holds the focus.
    if (hwnd && focus_ == hwnd && find(hwnd)) sendTo(hwnd, WM_SETFOCUS, old.value, 0);
    return old;
}

void WindowManager::activateNextAfter(HWND leaving) {
    // Must run before forgetWindow or unlinkAndFree: both clear active_, and this would then
    // return without choosing a successor.
    if (active_ != leaving) return;
    const Window* w = find(leaving);
    HWND next;
    if (w && w->owner)
        if (const Window* o = find(w->owner); o && isVisible(*o) && isEnabled(*o)) next = o->handle;
    if (!next) next = topmostActivatable(leaving);
    // The focus is dropped without WM_KILLFOCUS when it lies in the leaving window. The activation
    // is forced, so that window can't hold on to it.
    if (focus_ && isAncestor(leaving, focus_)) focus_ = {};
    activate(next, true);
}

HWND WindowManager::topmostActivatable(HWND except) const {
    for (HWND t : topLevels_)
        if (const Window* c = find(t); t != except && c && isVisible(*c) && isEnabled(*c) && !c->destroying) return t;
    return {};
}

void WindowManager::deactivateApp() {
    if (!appActive_) return;
    HWND old = active_;
    // Another program has the input already: the window cannot refuse to let go.
    if (Window* o = find(old); o && !o->destroying) {
        sendTo(old, WM_NCACTIVATE, FALSE, 0);
        if (find(old)) sendTo(old, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    // With this cleared, the next activate sends WM_ACTIVATEAPP with TRUE to the top-level windows
    // again.
    appActive_ = false;
    active_ = {};
    // Remembered before the messages below, so that if a handler destroys the window, forgetWindow
    // clears this too.
    activeBeforeLeaving_ = find(old) ? old : HWND{};
    std::vector<HWND> tops = topLevels_;
    for (HWND t : tops)
        if (find(t)) sendTo(t, WM_ACTIVATEAPP, FALSE, 0);
    // The focus is cleared first, so the handler of WM_KILLFOCUS already finds no window focused.
    if (HWND focus = std::exchange(focus_, HWND{}); find(focus)) sendTo(focus, WM_KILLFOCUS, 0, 0);
    topLevelsChanged();
}

void WindowManager::reactivateApp() {
    if (appActive_) return;
    HWND back = std::exchange(activeBeforeLeaving_, HWND{});
    const Window* w = find(back);
    // The remembered window may have been closed or hidden meanwhile; the topmost usable one then
    // takes its place. If there is none, the program stays inactive.
    if (!w || !isVisible(*w) || w->destroying) back = topmostActivatable(HWND{});
    if (back) activate(back, true);
}

// Clears the references silently, with no messages and no successor chosen.
void WindowManager::forgetWindow(HWND hwnd) {
    if (activeBeforeLeaving_ == hwnd) activeBeforeLeaving_ = {};
    if (focus_ == hwnd) focus_ = {};
    if (capture_ == hwnd) capture_ = {};
    if (active_ == hwnd) active_ = {};
}

// ---- the pointer --------------------------------------------------------------------------------

void WindowManager::moveCursor(Point p) {
    cursorKnown_ = true;
    const Framebuffer& s = platform_.screen();
    // The last valid pixel is one less than the size: on a screen 640 wide, x stops at 639.
    cursorPos_ = {std::clamp(p.x, 0, s.width() - 1), std::clamp(p.y, 0, s.height() - 1)};
}

int WindowManager::showCursor(bool show) {
    // Calls are counted, so hiding twice takes two calls to show: 0, -1, -2, then -1 is still
    // hidden and 0 is visible.
    cursorCount_ += show ? 1 : -1;
    updateCursorVisibility();
    return cursorCount_;
}

HCURSOR WindowManager::setCursor(HCURSOR c) {
    HCURSOR old = cursor_;
    cursor_ = c;
    updateCursorVisibility();
    return old;
}

void WindowManager::updateCursorVisibility() {
    // A null cursor hides the pointer whatever the count says. The display is told only when the
    // result changes.
    bool shown = cursorCount_ >= 0 && cursor_;
    if (shown == cursorShown_) return;
    cursorShown_ = shown;
    platform_.display().setCursorVisible(shown);
}

void WindowManager::layoutChangedAt(const Rect& area) {
    // Until the display has told where the pointer is, cursorPos_ is only a placeholder and must
    // not cause mouse messages.
    if (cursorKnown_ && area.contains(cursorPos_)) platform_.queue().markMouseMoved();
}

void WindowManager::topLevelsChanged() {
    std::vector<TopLevelInfo> infos;
    for (HWND t : topLevels_) {
        const Window* w = find(t);
        // A window being destroyed is left out although it is still in the list, so the display
        // can drop it at once.
        if (!w || w->destroying) continue;
        TopLevelInfo info;
        info.handle = t.value;
        info.rect = windowScreenRect(*w);
        info.title = w->text;
        info.visible = (w->style & WS_VISIBLE) != 0;
        info.active = t == active_;
        info.owner = w->owner.value;
        info.popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
        infos.push_back(std::move(info));
    }
    platform_.display().topLevelsChanged(infos);
}

LRESULT sendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window procedure runs before this returns and may destroy windows or move the focus, so
    // callers must look handles up again afterwards.
    return SendMessage(hwnd, message, wParam, lParam);
}

}  // namespace win16
