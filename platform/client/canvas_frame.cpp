#include "platform/client/canvas_frame.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/client/canvas_hud.h"
#include "platform/client/canvas_overlays.h"
#include "platform/client/canvas_pictures.h"
#include "platform/client/canvas_style.h"
#include "platform/engine/modal_panel.h"
#include "platform/engine/screen_reach.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace client {

using engine::Color;
using engine::GameObject;
using engine::Rect;

void CanvasFrame::quad(Rect r, Color c, Shape s) {
    DrawItem item;
    item.rect = r;
    item.color = c;
    item.shape = s;
    items.push_back(std::move(item));
}

void CanvasFrame::label(Rect r, std::string text, double size, Color c, bool bold) {
    // An empty text adds no item, so callers can pass a caption without checking it.
    if (text.empty()) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.rect = r;
    item.color = c;
    item.text = std::move(text);
    item.text_size = size;
    item.bold = bold;
    items.push_back(std::move(item));
}

const HitRegion* CanvasFrame::hit_at(double x, double y) const {
    // The region added last lies on top, so the search starts at the back. The result points into
    // hits and is good only while that list stays unchanged.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (style::contains(it->rect, x, y)) return &*it;
    return nullptr;
}

namespace {

// Judged by size alone; where the rectangle sits isn't looked at.
bool covers_canvas(Rect r) { return r.w >= engine::kCanvasWidth && r.h >= engine::kCanvasHeight; }

// The gun number of a "Gun N" caption, or 0.
int gun_number(std::string_view caption) {
    // The length is tested first, so that caption[4] exists, and the cast keeps negative chars
    // away from isdigit. "Gun 3" gives 3; "Gun 12" has six characters and gives 0.
    if (caption.size() != 5 || !caption.starts_with("Gun ") || !std::isdigit(static_cast<unsigned char>(caption[4])))
        return 0;
    return caption[4] - '0';
}

// Whether the text begins with the caption's words, in any case ("POINTS
// EARNED: 150" already says "Points earned").
bool starts_with_words(std::string_view text, std::string_view caption) {
    if (text.size() < caption.size()) return false;
    for (std::size_t i = 0; i < caption.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(caption[i])))
            return false;
    return true;
}

// A UI object's rectangle where the screen shows it (moved into the reach
// beside the picture on a wide screen), and its caption.
struct Placed {
    Rect rect;
    const std::string& caption;
};

// Whether a button carries its own label text over its whole face (a level
// button's number): its caption then moves to the top edge.
const engine::Text* face_label(const engine::World& world, const GameObject& o, Rect r) {
    for (const GameObject* c : o.children()) {
        const auto* t = c->get_component<engine::Text>();
        const auto* rt = c->get_component<engine::RectTransform>();
        if (t && rt && c->active_in_hierarchy() && engine::placed_rect(world, *c, rt->rect) == r) return t;
    }
    return nullptr;
}

class CanvasDescriber {
public:
    // Holds references, so the world, the options and the frame must outlive the describer.
    CanvasDescriber(engine::World& world, const FrameOptions& options, CanvasFrame& frame)
        : world_(world), options_(options), f_(frame) {}

    void describe() {
        // With a world drawn underneath, a backdrop would hide it.
        if (!options_.world_underneath) pictures::menu_backdrop(f_);
        // Under the scene's UI, so that its dialogs and screens cover it.
        describe_hud(read_hud(world_), f_);
        for (const GameObject* root : world_.roots()) visit(*root);
        draw_overlay_images();
    }

private:
    void visit(const GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (const auto* modal = o.get_component<engine::ModalBackdrop>()) backdrop(*modal);
        if (const auto* image = o.get_component<engine::Image>()) image_of(o, *image);
        if (const auto* rt = o.get_component<engine::RectTransform>())
            ui_object(o, Placed{engine::placed_rect(world_, o, rt->rect), rt->caption});
        for (const GameObject* c : o.children()) visit(*c);
    }

    void ui_object(const GameObject& o, const Placed& rt) {
        if (const auto* button = o.get_component<engine::Button>()) return button_of(o, rt, *button);
        if (const auto* slider = o.get_component<engine::Slider>()) return slider_of(o, rt, *slider);
        if (const auto* text = o.get_component<engine::Text>()) return text_of(o, rt, *text);
        panel_of(o, rt);
    }

    // A modal panel's backdrop: it hides or dims everything painted so far
    // and takes every press outside the panel, the bars beside the canvas included.
    void backdrop(const engine::ModalBackdrop& modal) {
        f_.quad({-f_.reach_left, 0, engine::kCanvasWidth + f_.reach_left + f_.reach_right, engine::kCanvasHeight},
                modal.opaque ? style::kScreenBack : style::kModalShade);
        constexpr double kBeyond = 1e5;
        f_.hits.push_back({{-kBeyond, -kBeyond, 2 * kBeyond, 2 * kBeyond}, HitRegion::Action::Backdrop, {}});
        f_.modal = true;
    }

    // ---- images: the fades and tinted overlays ----------------------------------
    void image_of(const GameObject& o, const engine::Image& image) {
        Color c = image.color;
        if (const engine::Texture* t = image.texture.get()) {
            c.r *= t->pixel.r;
            c.g *= t->pixel.g;
            c.b *= t->pixel.b;
            c.a *= t->pixel.a;
        }
        const auto* rt = o.get_component<engine::RectTransform>();
        const Rect r = engine::placed_rect(world_, o, rt ? rt->rect : Rect{0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
        // Depth decides what an overlay covers: in front of the canvas when positive.
        if (o.position.z > 0) overlay_images_.push_back({o.position.z, r, c, o.serial()});
        else f_.quad(r, c);
    }

    void draw_overlay_images() {
        // The deepest positive z is painted last and ends on top; the stable sort keeps the walk's
        // order among equal depths.
        std::stable_sort(overlay_images_.begin(), overlay_images_.end(),
                         [](const OverlayImage& a, const OverlayImage& b) { return a.z < b.z; });
        for (const OverlayImage& i : overlay_images_) f_.quad(i.rect, i.color);
    }

    // ---- buttons ---------------------------------------------------------------------
    void button_of(const GameObject& o, const Placed& rt, const engine::Button& button) {
        const Rect r = rt.rect;
        const PointerState& p = options_.pointer;
        const bool over = style::contains(r, p.x, p.y);
        const bool pressed_here = p.pressed.get() == &o;
        style::ButtonLook look = style::ButtonLook::Normal;
        if (!button.clickable) look = style::ButtonLook::Unclickable;
        else if (over && p.down && pressed_here) look = style::ButtonLook::Pressed;
        else if (over && (!p.down || pressed_here)) look = style::ButtonLook::Hovered;
        f_.quad({r.x + 2, r.y + 4, r.w, r.h}, style::kShadow, Shape::RoundedRect);
        f_.quad(r, style::button_color(look), Shape::RoundedRect);
        f_.quad({r.x + 4, r.y + 4, r.w - 8, r.h * 0.35}, {1, 1, 1, 0.08}, Shape::RoundedRect);
        const Color caption = button.clickable ? style::kText : style::kTextDim;
        const pictures::Subject subject = pictures::subject_of(rt.caption);
        if (const engine::Text* face = face_label(world_, o, r)) {
            (void)face;
            f_.label({r.x, r.y + 4, r.w, r.h * 0.25}, rt.caption, style::fit(rt.caption, r.h * 0.16, r.w * 0.9), caption);
            if (!button.clickable) pictures::padlock(f_, {r.x + r.w - 34, r.y + r.h - 34, 28, 28});
        } else if (subject != pictures::Subject::None && subject != pictures::Subject::Gun && r.h >= 60 &&
                   r.w >= 2.5 * r.h) {
            // A wide offer button shows what it gives beside its words.
            pictures::icon(f_, subject, {r.x + 10, r.y + 8, r.h - 16, r.h - 16});
            const Rect words{r.x + r.h, r.y, r.w - r.h - 8, r.h};
            f_.label(words, rt.caption, style::fit(rt.caption, r.h * 0.4, words.w * 0.92), caption, true);
        } else {
            f_.label(r, rt.caption, style::fit(rt.caption, std::min(r.h * 0.42, 30.0), r.w * 0.9), caption, true);
        }
        if (button.clickable) f_.hits.push_back({r, HitRegion::Action::Button, &const_cast<GameObject&>(o)});
    }

    // ---- sliders -----------------------------------------------------------------------
    void slider_of(const GameObject& o, const Placed& rt, const engine::Slider& slider) {
        const Rect r = rt.rect;
        const double span = slider.max_value - slider.min_value;
        const double t = span > 0 ? (slider.value() - slider.min_value) / span : 0;
        f_.label({r.x, r.y - 40, r.w, 34}, rt.caption, 24, style::kText);
        // A tall slider (a row for a thumb) keeps its track and knob slim.
        const double knob = std::min(r.h, 40.0), track_h = std::min(r.h * 0.3, 12.0), mid = r.y + r.h / 2;
        const Rect track{r.x, mid - track_h / 2, r.w, track_h};
        f_.quad(track, {0, 0, 0, 0.5}, Shape::RoundedRect);
        f_.quad({track.x, track.y, track.w * t, track.h}, style::kAccent, Shape::RoundedRect);
        f_.quad({r.x + r.w * t - knob / 2, mid - knob / 2, knob, knob}, style::kText, Shape::Ellipse);
        f_.hits.push_back({{r.x - r.h * 0.5, r.y, r.w + r.h, r.h}, HitRegion::Action::Slider,
                           &const_cast<GameObject&>(o)});
    }

    // ---- texts -------------------------------------------------------------------------
    void text_of(const GameObject& o, const Placed& rt, const engine::Text& text) {
        const Rect r = rt.rect;
        std::string shown = text.text;
        // A counter wide enough says what it counts, unless its text already does.
        if (!rt.caption.empty() && !text.text.empty() && r.h <= 60 && r.w >= 120 && !starts_with_words(text.text, rt.caption))
            shown = rt.caption + ": " + text.text;
        else if (shown.empty()) shown = rt.caption;
        // What a counter counts, by its caption, or else by its object's name.
        const pictures::Subject subject = pictures::subject_of(rt.caption.empty() ? o.name() : rt.caption);
        if (r.h <= 60) {
            // A counter: on a dark pill, so that it reads over the 3D view.
            f_.quad(r, style::kCounterBack, Shape::RoundedRect);
            Rect words = r;
            if (subject != pictures::Subject::None && subject != pictures::Subject::Gun && r.w >= 2 * r.h) {
                pictures::icon(f_, subject, {r.x + 4, r.y + 4, r.h - 8, r.h - 8});
                words = {r.x + r.h, r.y, r.w - r.h, r.h};
            }
            f_.label(words, shown, style::fit(shown, r.h * 0.6, words.w * 0.92), text.color, true);
            return;
        }
        // A number on a tile (a level's) is large; a paragraph (a briefing) is
        // wrapped to its box.
        if (shown.size() <= 3) return f_.label(r, shown, std::min(r.h * 0.4, 64.0), text.color, true);
        // A small box of words is a tile of its own (a calendar day).
        if (r.w <= 300 && r.h <= 200) f_.quad(r, style::kCard, Shape::RoundedRect);
        style::paragraph(f_, r, shown, std::min(28.0, r.h * 0.5), text.color);
    }

    // ---- panels --------------------------------------------------------------------------
    void panel_of(const GameObject& o, const Placed& rt) {
        const Rect r = rt.rect;
        const std::string& caption = rt.caption;
        if (caption.empty()) {
            // A container: drawn only when it is a card of its own.
            if (!covers_canvas(r)) f_.quad(r, r.w >= engine::kCanvasWidth ? style::kBarBack : style::kCard, Shape::RoundedRect);
            return;
        }
        if (covers_canvas(r)) return pictures::loading_screen(f_, r, world_.real_time());
        if (caption == "*") return pictures::star(f_, r, style::kGold);
        if (caption == "+") return crosshair(r);
        if (caption == "( )") return use_crosshair(r);
        if (const int n = gun_number(caption)) return gun_display(r, caption, n);
        if (r.w <= 120 && r.h <= 120) return touch_control(r, caption);
        if (r.h <= 100 && carries_text(o)) return f_.quad(r, style::kTitleBack, Shape::RoundedRect);
        if (r.h <= 100) {
            // A title strip or a hint.
            f_.quad(r, style::kTitleBack, Shape::RoundedRect);
            f_.label(r, caption, style::fit(caption, std::min(r.h * 0.6, 48.0), r.w * 0.92), style::kGold, true);
            return;
        }
        dialog(r, caption);
    }

    // A bar whose own texts say what it shows needs no title.
    static bool carries_text(const GameObject& o) {
        // Only direct, active children count; a text deeper in the tree doesn't keep the title
        // away.
        for (const GameObject* c : o.children())
            if (c->active_in_hierarchy() && c->get_component<engine::Text>()) return true;
        return false;
    }

    // The aiming crosshair: four thin bars with a gap and a dot, dark-edged so
    // that it reads on sand and on snow.
    void crosshair(Rect r) {
        // Gap and arm add up to half the width, so the arms end at the rectangle's sides: a width
        // of 40 gives 6 + 14 = 20. The upright arms use the width too, which keeps the cross even
        // in a box that isn't square.
        const double cx = r.x + r.w / 2, cy = r.y + r.h / 2, gap = r.w * 0.15, len = r.w * 0.35, t = 2;
        // The whole dark cross is painted before the light one, so no dark edge covers a light
        // bar.
        for (const Color c : {Color{0, 0, 0, 0.6}, Color{1, 1, 1, 0.95}}) {
            const double e = c.r == 0 ? 1 : 0;  // the dark pass is a pixel wider all round
            f_.quad({cx - t / 2 - e, cy - gap - len - e, t + 2 * e, len + 2 * e}, c, Shape::Rect);
            f_.quad({cx - t / 2 - e, cy + gap - e, t + 2 * e, len + 2 * e}, c, Shape::Rect);
            f_.quad({cx - gap - len - e, cy - t / 2 - e, len + 2 * e, t + 2 * e}, c, Shape::Rect);
            f_.quad({cx + gap - e, cy - t / 2 - e, len + 2 * e, t + 2 * e}, c, Shape::Rect);
            f_.quad({cx - t / 2 - e, cy - t / 2 - e, t + 2 * e, t + 2 * e}, c, Shape::Rect);
        }
    }

    // The use crosshair: a ring, for picking up and planting.
    void use_crosshair(Rect r) {
        // The dark ring keeps the full size and the light one sits 2 units inside it, which leaves
        // a dark rim.
        f_.quad(r, {0, 0, 0, 0.5}, Shape::Ring);
        f_.quad({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, {1, 1, 1, 0.95}, Shape::Ring);
    }

    // A small captioned control on the view (the grenade throw of the touch controls).
    void touch_control(Rect r, const std::string& caption) {
        f_.quad(r, {0, 0, 0, 0.45}, Shape::Ellipse);
        f_.quad(r, {1, 1, 1, 0.5}, Shape::Ring);
        const pictures::Subject subject = pictures::subject_of(caption);
        // A known subject shows its icon in the middle 60 percent and no words; the caption is
        // written only when there is no icon for it.
        if (subject != pictures::Subject::None)
            return pictures::icon(f_, subject, {r.x + r.w * 0.2, r.y + r.h * 0.2, r.w * 0.6, r.h * 0.6});
        f_.label({r.x, r.y + r.h * 0.62, r.w, r.h * 0.25}, caption, style::fit(caption, r.h * 0.18, r.w * 0.8), style::kText, true);
    }

    void gun_display(Rect r, const std::string& caption, int n) {
        f_.quad(r, style::kCard, Shape::RoundedRect);
        // Leaves 30 units above for the caption and 20 below.
        pictures::gun(f_, {r.x + 10, r.y + 30, r.w - 20, r.h - 50}, n);
        f_.label({r.x, r.y + 6, r.w, 36}, caption, 28, style::kGold, true);
    }

    void dialog(Rect r, const std::string& caption) {
        // Above half the canvas area the dialog counts as a screen: it gets the screen colour, and
        // neither the accent strip nor a picture.
        const bool large = r.w * r.h > 0.5 * engine::kCanvasWidth * engine::kCanvasHeight;
        f_.quad(r, large ? style::kScreenBack : style::kPanel, Shape::RoundedRect);
        if (!large) f_.quad({r.x, r.y, r.w, 6}, style::kAccent, Shape::RoundedRect);
        // A fifth of the height, up to 56: a card 200 high gets 40, and from 280 upward it stays
        // at 56.
        const double title_h = std::min(56.0, r.h * 0.2);
        const Rect title{r.x + 10, r.y + 10, r.w - 20, title_h};
        f_.label(title, caption, style::fit(caption, title_h * 0.62, title.w), style::kGold, true);
        // A card named for what it gives shows it.
        const pictures::Subject subject = pictures::subject_of(caption);
        if (!large && subject != pictures::Subject::None) {
            // The smaller limit keeps the square inside both ways: a card of 400 by 300 gives
            // min(240, 135) = 135, starting (400 - 135) / 2 = 132.5 from its left side.
            const double side = std::min(r.w * 0.6, r.h * 0.45);
            pictures::icon(f_, subject, {r.x + (r.w - side) / 2, r.y + title_h + 24, side, side}, 2);
        }
    }

    struct OverlayImage {
        double z;
        Rect rect;
        Color color;
        std::uint64_t serial;
    };

    engine::World& world_;
    const FrameOptions& options_;
    CanvasFrame& f_;
    // Filled during the walk with colours already tinted, and painted once the walk is over.
    std::vector<OverlayImage> overlay_images_;
};

}  // namespace

CanvasFrame describe_canvas(engine::World& world, const FrameOptions& options) {
    CanvasFrame frame;
    if (const auto* reach = world.service<engine::ScreenReach>()) {
        frame.reach_left = reach->left;
        frame.reach_right = reach->right;
    }
    CanvasDescriber(world, options, frame).describe();
    describe_overlays(world, frame, options);
    return frame;
}

}  // namespace client
