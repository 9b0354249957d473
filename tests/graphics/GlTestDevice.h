// The OpenGL back end without a window (EGL surfaceless on Mesa), for the tests that drive
// the device directly.
#pragma once

#include "host/gfx/gfx.h"

#include <cstdio>
#include <memory>
#include <string>

// A device whose back buffer is width x height (multisampled when `samples` > 0); null, with
// the reason printed, where no GL context can be made here.
inline std::unique_ptr<gfx::Device> SurfacelessGlDevice(int width, int height, int samples = 0) {
    gfx::CreateDesc desc;
    desc.backend = gfx::Backend::OpenGL;
    desc.backBuffer.width = width;
    desc.backBuffer.height = height;
    desc.backBuffer.multisample = samples;
    std::string error;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice(desc, &error);
    if (device == nullptr) std::printf("no device: %s\n", error.c_str());
    return device;
}
