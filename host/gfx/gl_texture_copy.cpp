// Unscaled rectangle copies between off-screen colour surfaces, through the two copy
// framebuffers, and a surface stretched over the back buffer. Off-screen surfaces keep their
// top row at GL's y = 0, so rectangles between them need no flipping.
#define GL_GLEXT_PROTOTYPES 1
#include "host/gfx/gl_texture.h"

namespace gfx {

bool GlTextures::CopySurfaceRect(uint32_t source, int32_t sx, int32_t sy, int32_t width,
                                 int32_t height, uint32_t dest, int32_t dx, int32_t dy) {
    auto from = m_surfaces.find(source);
    auto to = m_surfaces.find(dest);
    if (from == m_surfaces.end() || to == m_surfaces.end() || from->second.depth ||
        to->second.depth || width < 1 || height < 1 || sx < 0 || sy < 0 || dx < 0 || dy < 0 ||
        sx + width > from->second.width || sy + height > from->second.height ||
        dx + width > to->second.width || dy + height > to->second.height)
        return false;
    SettleSurface(source);
    SettleSurface(dest);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffers[0]);
    AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffers[1]);
    AttachColour(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dest);
    glBlitFramebuffer(sx, sy, sx + width, sy + height, dx, dy, dx + width, dy + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0);
    AttachColour(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    BindDrawTarget();
    return glGetError() == GL_NO_ERROR;
}

bool GlTextures::StretchToBackBuffer(uint32_t surface) {
    auto from = m_surfaces.find(surface);
    if (from == m_surfaces.end() || from->second.depth) return false;
    SettleSurface(surface);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffers[0]);
    AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_back);
    // The surface's top row (y = 0) goes to the back buffer's top (its last row).
    glBlitFramebuffer(0, 0, from->second.width, from->second.height, 0, m_backHeight,
                      m_backWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    BindDrawTarget();
    return glGetError() == GL_NO_ERROR;
}

} // namespace gfx
