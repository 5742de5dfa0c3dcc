#pragma once

#include <string>
#include <string_view>

#include "platform/client/canvas_frame.h"

// The canvas's look: its colours, the button states, and text fitting by an
// estimate of DejaVu Sans's widths, so that the frame description needs no
// font to lay out its words.
namespace client::style {

inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kTextDim{0.62, 0.62, 0.62, 1};
inline constexpr engine::Color kGold{0.98, 0.80, 0.25, 1};
inline constexpr engine::Color kAccent{0.86, 0.62, 0.16, 1};
inline constexpr engine::Color kShadow{0, 0, 0, 0.35};
// Panels and screens are opaque: a panel hides what is under it.
inline constexpr engine::Color kPanel{0.10, 0.13, 0.11, 1};
inline constexpr engine::Color kScreenBack{0.11, 0.14, 0.12, 1};
inline constexpr engine::Color kCard{0.16, 0.20, 0.15, 0.92};
inline constexpr engine::Color kBarBack{0, 0, 0, 0.30};
inline constexpr engine::Color kTitleBack{0.05, 0.06, 0.05, 0.80};
inline constexpr engine::Color kCounterBack{0, 0, 0, 0.55};
inline constexpr engine::Color kModalShade{0, 0, 0, 0.6};

enum class ButtonLook { Normal, Hovered, Pressed, Unclickable };
engine::Color button_color(ButtonLook look);

bool contains(engine::Rect r, double x, double y);

// Width of a line of text at a size, as DejaVu Sans (Bold) sets it, near enough.
double text_width(std::string_view text, double size, bool bold = true);
// The size, at most `size`, at which the line fits the width.
double fit(std::string_view text, double size, double width);
// Words wrapped to the box's width, one label a line, centred in the box.
void paragraph(CanvasFrame& f, engine::Rect box, std::string_view text, double size, engine::Color color);

}  // namespace client::style
