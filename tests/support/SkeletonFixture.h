// Skeletons for tests, made from texts without files or textures (pages get no texture).
#pragma once

#include "Animation/SkeletonAnimation_Class.h"

#include <string>

// A skeleton sprite's data from a JSON description and an atlas text; null when either
// cannot be read.
inline SkeletonSprite* TestSkeleton_Make(const std::string& json,
                                         const std::string& atlas = "page p.png 64 64\n") {
    auto* s = new SkeletonSprite;
    s->atlas = skel::Atlas::Read(atlas, "", nullptr, nullptr);
    if (s->atlas != nullptr) s->data = skel::ReadSkeletonJson(json, *s->atlas, nullptr);
    if (s->data == nullptr) {
        delete s;
        return nullptr;
    }
    return s;
}

// A small skeleton: a root bone with a 16 x 16 body and a square bounding box 16 wide
// standing on the origin (y-up: from 0 to 16), and an arm bone at the root with a hand.
// Animations, in this order: "walk" (2 s: the arm moves from x 0 to 20), "wave" (1 s: the
// hand is hidden from 0.5 s to 1 s) and "reach" (1 s: the arm held at x 40). Skins:
// "default" and "red" (its own body).
inline const char* TestSkeleton_Json() {
    return R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10}],
      "slots": [{"name": "body", "bone": "root", "attachment": "body"},
                {"name": "hit", "bone": "root", "attachment": "hit"},
                {"name": "hand", "bone": "arm", "attachment": "hand"}],
      "skins": {
        "default": {
          "body": {"body": {"y": 8, "width": 16, "height": 16}},
          "hit": {"hit": {"type": "box", "points": [-8, 0, 8, 0, 8, 16, -8, 16]}},
          "hand": {"hand": {"width": 4, "height": 4}}
        },
        "red": {"body": {"body": {"region": "body_red", "y": 8, "width": 16, "height": 16}}}
      },
      "animations": {
        "walk": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                 {"time": 2, "x": 20, "y": 0}]}}},
        "wave": {"slots": {"hand": {"attachment": [{"time": 0, "name": "hand"},
                                                   {"time": 0.5, "name": null},
                                                   {"time": 1, "name": "hand"}]}}},
        "reach": {"bones": {"arm": {"translate": [{"time": 0, "x": 40, "y": 0},
                                                  {"time": 1, "x": 40, "y": 0}]}}}
      }
    })";
}

inline const char* TestSkeleton_Atlas() {
    return "page skeleton.png 32 32\n"
           "region body 0 0 16 16\n"
           "region body_red 16 0 16 16\n"
           "region hand 0 16 4 4\n";
}
