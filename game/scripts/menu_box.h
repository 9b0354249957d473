// The floating menu box of the shop and the prayer menu: a framed box centred 64 pixels
// above its owner, kept on the screen by the size it is growing toward, resizing smoothly
// from one view to the next, with views that cross-fade, a spinning cursor and rows that
// rise into place one after another. The owner keeps the box's state in its own variables:
// draw_x, draw_y, f, active, view, alpha_main, alpha[0..2], box_length_disp,
// box_height_disp, cursor_step, step.
#pragma once

#include "box_border.h"
#include "vtl.h"
#include "language_font.h"


namespace menu_box {

inline constexpr int32_t kWhite = 16777215;
inline constexpr double kLine = 16;   // line height
inline constexpr double kRise = 64;   // the box's centre above the owner
inline constexpr double kMargin = 4;  // the frame reaches this far outside the box
inline constexpr double kLeft = 8, kRight = 312, kTop = 48, kBottom = 232;
inline constexpr double kFade = 0.1;  // per frame
inline constexpr int32_t kViews = 3;

struct Vars {
    static inline const vtl::Var x{"x"}, y{"y"}, draw_x{"draw_x"}, draw_y{"draw_y"}, f{"f"},
        active{"active"}, view{"view"}, alpha_main{"alpha_main"}, alpha{"alpha"},
        box_length_disp{"box_length_disp"}, box_height_disp{"box_height_disp"},
        cursor_step{"cursor_step"}, step{"step"}, view_xview{"view_xview"},
        view_yview{"view_yview"}, language{"language"}, ftDialogue{"ftDialogue"};
};

// The box's top-left corner on the screen this frame.
struct Corner {
    vtl::Value x, y;
};

// The owner's place on the screen, the font of the language, white, and the prompt graphics
// of the input mode.
inline void Begin(CInstance* self, CInstance* other) {
    using V = Vars;
    V::draw_x(self) = V::x(self) - V::view_xview(self)[0];
    V::draw_y(self) = V::y(self) - V::view_yview(self)[0];
    V::f(self) = language_font::ForLanguage(V::language(vtl::global), V::ftDialogue(vtl::global));
    vtl::draw_set_font(self, other, V::f(self));
    vtl::draw_set_colour(self, other, kWhite);
    vtl::Call(vtl_Script_scrInputModeSetGraphics, self, other);
}

// The box fades in while `active` is 1, the current view with it and the others out; any
// other state fades everything out.
inline void Fade(CInstance* self, CInstance* other) {
    using V = Vars;
    const bool open = V::active(self) == 1;
    V::alpha_main(self) =
        vtl::Call(vtl_Script_approach, self, other, V::alpha_main(self), open ? 1 : 0, kFade);
    for (int32_t k = 0; k < kViews; ++k) {
        const bool shown = open && V::view(self) == k;
        V::alpha(self)[k] = vtl::Call(vtl_Script_approach, self, other, V::alpha(self)[k],
                                      shown ? 1 : 0, kFade);
    }
}

// Places the box by its displayed size, keeps it on the screen by the target size w x h,
// moves the displayed size a quarter of the way (at least a pixel) toward the target and
// draws the frame around the displayed size. Returns the box's corner.
inline Corner Frame(CInstance* self, CInstance* other, double w, double h) {
    using V = Vars;
    vtl::Value bx = V::draw_x(self) - vtl::round(V::box_length_disp(self) * 0.5);
    vtl::Value by = V::draw_y(self) - vtl::round(V::box_height_disp(self) * 0.5) - kRise;
    if (bx < kLeft) bx = kLeft;
    else if (bx + w > kRight) bx = kRight - w;
    if (by < kTop) by = kTop;
    else if (by + h > kBottom) by = kBottom - h;

    const vtl::Value length = V::box_length_disp(self), height = V::box_height_disp(self);
    V::box_length_disp(self) = vtl::Call(vtl_Script_approach, self, other, length, w,
                                         vtl::ceil(vtl::abs(length - w) * 0.25));
    V::box_height_disp(self) = vtl::Call(vtl_Script_approach, self, other, height, h,
                                         vtl::ceil(vtl::abs(height - h) * 0.25));

    box_border::Draw(self, other, bx - kMargin, by - kMargin,
                     bx + V::box_length_disp(self) + kMargin,
                     by + V::box_height_disp(self) + kMargin, V::alpha_main(self));
    return {bx, by};
}

// The cursor at (x, y): a white arrow spinning about its vertical axis, tilted 15 degrees.
// The caller turns texture interpolation on around it.
inline void Cursor(CInstance* self, CInstance* other, const vtl::Value& at_x,
                   const vtl::Value& at_y, const vtl::Value& alpha) {
    const vtl::Value spin = vtl::sin(Vars::cursor_step(self) / 45);
    vtl::draw_sprite_ext(self, other, sShopCursor, 0, at_x, at_y, spin, 1, 15, kWhite, alpha);
}

// Whether row i of a list of `total` rows shows yet, and how far below its place it is:
// row i comes in once `step` passes 10 * i and rises 16 pixels per row below it into place
// over 10 frames, fast at first.
inline bool RowShown(CInstance* self, int32_t i) { return Vars::step(self) > 10.0 * i; }
inline vtl::Value RowOffset(CInstance* self, CInstance* other, int32_t i, const vtl::Value& total) {
    const vtl::Value step = Vars::step(self);
    if (!(step <= 10.0 * (i + 1))) return 0;
    const vtl::Value t = (step - 10.0 * i) / 10;
    return (total - i) * kLine * vtl::Call(vtl_Script_interpolate, self, other, "squareroot", 1, 0, t);
}

} // namespace menu_box
