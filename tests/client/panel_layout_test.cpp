// No two texts or buttons of any panel overlap, on a 1280x720 window and on
// an 844x390 phone (whose edges reach beside the picture). Every panel of
// the menu and of a level is shown with all it holds (of cards that take
// turns in one place, the first), and each pair of its buttons, texts and
// sliders (with their captions) is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "menu/Main_Menu.h"
#include "platform/client/canvas_layout.h"
#include "platform/engine/modal_panel.h"
#include "platform/engine/screen_reach.h"
#include "platform/services/player_settings.h"
#include "platform/engine/widgets.h"
#include "tests/client/hands_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct Element {
    const GameObject* object;
    Rect rect;
    std::string what;
};

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Rect& in, const Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

bool holds(const GameObject& outer, const GameObject& inner) {
    for (const GameObject* o = inner.parent(); o; o = o->parent())
        if (o == &outer) return true;
    return false;
}

class PanelLayout : public client_test::HandsFixture {
protected:
    int checked = 0;
    // Shows the panel and all it holds, but of siblings that share one
    // rectangle (cards or rows that take turns) only the first the scene
    // shows, else the first; and collects them.
    void show_all(GameObject& o, std::vector<Element>& out) {
        for (GameObject* c : o.children()) {
            const auto* rt = c->get_component<engine::RectTransform>();
            if (!rt) continue;
            const GameObject* first = nullptr;
            const GameObject* first_shown = nullptr;
            for (const GameObject* other : o.children()) {
                const auto* ort = other->get_component<engine::RectTransform>();
                if (!ort || !(ort->rect == rt->rect)) continue;
                if (!first) first = other;
                if (!first_shown && other->active_self()) first_shown = other;
            }
            const bool turn = c == (first_shown ? first_shown : first);
            c->set_active(turn);
            // A modal box in the panel is a layer of its own, checked as a panel.
            if (!turn || c->get_component<engine::ModalBackdrop>()) continue;
            collect(*c, *rt, out);
            show_all(*c, out);
        }
    }
    // Where the screen shows it: on a wide screen, moved into the reach beside the picture.
    void collect(const GameObject& o, const engine::RectTransform& rt, std::vector<Element>& out) {
        const Rect r = engine::placed_rect(*world, o, rt.rect);
        if (o.get_component<engine::Button>()) return out.push_back({&o, r, "button " + o.name()});
        if (o.get_component<engine::Slider>()) {
            out.push_back({&o, r, "slider " + o.name()});
            if (!rt.caption.empty()) out.push_back({&o, {r.x, r.y - 40, r.w, 34}, "caption of " + o.name()});
            return;
        }
        if (o.get_component<engine::Text>()) out.push_back({&o, r, "text " + o.name()});
    }
    // The reach beside the picture of an 844x390 phone, or of a 16:9 window.
    void screen(bool phone) {
        auto* reach = world->service<engine::ScreenReach>();
        if (!reach) reach = &world->add_service(std::make_shared<engine::ScreenReach>());
        const client::Viewport vp = client::letterbox(844, 390);
        const client::CanvasReach r = phone ? client::reach_beside(vp, 844, 0, 0) : client::CanvasReach{};
        reach->left = r.left;
        reach->right = r.right;
    }

    // Returns what it checked.
    std::vector<std::string> check_panel(GameObject& panel) {
        ++checked;
        for (GameObject* o = &panel; o; o = o->parent()) o->set_active(true);
        std::vector<Element> elements;
        show_all(panel, elements);
        for (std::size_t a = 0; a < elements.size(); ++a)
            for (std::size_t b = a + 1; b < elements.size(); ++b) {
                const Element& x = elements[a];
                const Element& y = elements[b];
                if (!overlap(x.rect, y.rect)) continue;
                // A count on its own button (the grenades in hand) is the button's.
                if (holds(*x.object, *y.object) && inside(y.rect, x.rect)) continue;
                if (holds(*y.object, *x.object) && inside(x.rect, y.rect)) continue;
                ADD_FAILURE() << panel.name() << ": " << x.what << " overlaps " << y.what;
            }
        panel.set_active(false);
        std::vector<std::string> what;
        for (const Element& e : elements) what.push_back(e.what);
        return what;
    }

    // On a touch screen, as a frame leaves the panel (its own behaviours
    // choose the rows a touch screen shows): every button and slider at least
    // 44x44 CSS px on an 844x390 screen and 8 px from every other. Returns
    // the smallest side seen, in CSS px.
    double check_touch_targets(GameObject& panel) {
        for (GameObject* o = &panel; o; o = o->parent()) o->set_active(true);
        std::vector<Element> ignored;
        show_all(panel, ignored);
        world->step(1.0 / 60);
        std::vector<Element> targets;
        const auto walk = [&](auto& self, const GameObject& o) -> void {
            for (const GameObject* c : o.children()) {
                if (!c->active_self()) continue;
                const auto* rt = c->get_component<engine::RectTransform>();
                if (rt && c->get_component<engine::Button>()) targets.push_back({c, engine::placed_rect(*world, *c), c->name()});
                if (rt && c->get_component<engine::Slider>()) {
                    const Rect r = engine::placed_rect(*world, *c);  // a slider takes presses half its height beyond each end
                    targets.push_back({c, {r.x - r.h / 2, r.y, r.w + r.h, r.h}, c->name()});
                }
                if (!c->get_component<engine::ModalBackdrop>()) self(self, *c);
            }
        };
        walk(walk, panel);
        const double px = client::letterbox(844, 390).scale();
        double smallest = 1e9;
        for (std::size_t a = 0; a < targets.size(); ++a) {
            const Rect& r = targets[a].rect;
            smallest = std::min({smallest, r.w * px, r.h * px});
            EXPECT_GE(std::min(r.w, r.h) * px, 44) << panel.name() << ": " << targets[a].what;
            for (std::size_t b = a + 1; b < targets.size(); ++b) {
                const Rect& q = targets[b].rect;
                const double gap = std::max({q.x - (r.x + r.w), r.x - (q.x + q.w), q.y - (r.y + r.h), r.y - (q.y + q.h)});
                EXPECT_GE(gap * px, 8) << panel.name() << ": " << targets[a].what << " and " << targets[b].what;
            }
        }
        panel.set_active(false);
        return smallest;
    }

    // Every panel under the scene's canvas: each object with a rectangle
    // that holds buttons, texts or sliders.
    void check_scene(bool touch = false) {
        GameObject* canvas = world->find("Canvas");
        ASSERT_NE(canvas, nullptr);
        std::vector<GameObject*> panels;
        const auto add = [&](auto& self, GameObject& o) -> void {
            for (GameObject* c : o.children()) {
                if (!c->get_component<engine::RectTransform>() || c->children().empty()) continue;
                if (&o == canvas || c->get_component<engine::ModalBackdrop>()) panels.push_back(c);
                self(self, *c);
            }
        };
        add(add, *canvas);
        // And the panels of the other screens on the canvas (the daily rewards calendar).
        for (GameObject* root : world->roots())
            if (root != canvas && root->get_component<engine::RectTransform>())
                for (GameObject* c : root->children())
                    if (c->get_component<engine::RectTransform>() && !c->children().empty()) panels.push_back(c);
        ASSERT_GT(panels.size(), 5u);
        for (GameObject* p : panels) {
            std::vector<bool> was;
            for (GameObject* other : panels) {
                was.push_back(other->active_self());
                other->set_active(false);
            }
            if (touch) {
                const double smallest = check_touch_targets(*p);
                if (std::getenv("COMMANDO_TOUCH_SIZES")) std::printf("touch targets %s: smallest %.1f px\n", p->name().c_str(), smallest);
            } else {
                check_panel(*p);
            }
            for (std::size_t k = 0; k < panels.size(); ++k) panels[k]->set_active(was[k]);
        }
    }
};

TEST_F(PanelLayout, NoTwoTextsOrButtonsOfAnyPanelOverlap) {
    seconds(17);
    for (const bool phone : {false, true}) {
        screen(phone);
        check_scene();
    }
    // The Settings panel as a touch screen shows it.
    world->service<services::PlayerSettingsService>()->touch_screen = true;
    const std::vector<std::string> rows = check_panel(*commando::Main_Menu::instance.get()->setting_panal.get());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "slider TouchSensitivity"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "button KeyFire"), rows.end());
    const int menu_panels = checked;
    enter_level_one();
    for (const bool phone : {false, true}) {
        screen(phone);
        check_scene();
    }
    EXPECT_GT(checked - menu_panels, 20) << "the level's panels, on both screens";
}

TEST_F(PanelLayout, OnATouchScreenEveryTargetOfEveryPanelIsSizedAndSpacedForThumbs) {
    world->service<services::PlayerSettingsService>()->touch_screen = true;
    screen(true);
    seconds(17);
    check_scene(true);
    enter_level_one();
    check_scene(true);
}

}  // namespace
