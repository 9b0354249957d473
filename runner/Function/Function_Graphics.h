// Registration of the graphics built-ins: display, window, screen capture, draw colour and
// state, colour values, primitives, textures, text, sprites, backgrounds, tiles, surfaces,
// skeletons and vector-sprite antialiasing, in that order.
#pragma once

// Registers every graphics family that exists, in the order of the groups above.
void InitGraphicsFunctions();
