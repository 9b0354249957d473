// The encoders of the image-decoding tests (PNG, JPEG, GIF makers), built into this test
// program as well.
#include "graphics/ImageFixtures.cpp"
