// Colour values: building, splitting, converting and mixing game colours, and turning them
// into device colour words.
//
// A game colour is an int32 holding 0x00BBGGRR (red in the low byte), as scripts pass and
// receive colours; the routines here do not mask their inputs unless they say so. A device
// colour word is 0xAARRGGBB, as stored in vertices. An alpha is a real 0..1 in scripts and
// a byte 0..255 in a colour word. Hue, saturation and value are bytes 0..255 (hue 255 is
// a full turn of 360 degrees). Pure functions; any thread.
#pragma once

#include <cstdint>

// Hue, saturation and value bytes.
struct HSVTriple {
    uint8_t hue, saturation, value;
};

// Three colour bytes. The HSV routines keep a colour in it as blue, green, red (bytes 0,
// 1, 2); the particle colours pack their channels into it.
struct ByteTriple {
    uint8_t bytes[3];
};

// r + g * 256 + b * 65536 in wrapping 32-bit arithmetic (so 256 red gives 256).
int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b);
// The low byte of each part: (r & 255) | (g & 255) << 8 | (b & 255) << 16.
int32_t Colour_FromBytes(int32_t r, int32_t g, int32_t b);

// Per channel round(a * (1 - t) + b * t), 1 - t taken to single precision, the sum in
// double precision rounded to nearest with ties to even, the low 8 bits kept; t is not
// clamped. The result is 0x00BBGGRR.
uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float t);
// As Colour_Merge with 1 - t kept in double precision.
uint32_t Colour_Blend(uint32_t c1, uint32_t c2, float t);

HSVTriple Colour_ToHSV(uint32_t colour);
uint32_t Colour_FromHSV(HSVTriple hsv);
// `bgr` holds blue, green, red in bytes 0, 1, 2.
HSVTriple Colour_BytesToHSV(ByteTriple bgr);
ByteTriple Colour_HSVToBytes(HSVTriple hsv);

// Bytes 0, 1, 2 := a, b, c.
void ByteTriple_Set(ByteTriple* triple, uint8_t a, uint8_t b, uint8_t c);
// Bytes 2, 1, 0 := a, b, c.
void ByteTriple_SetReversed(ByteTriple* triple, uint8_t a, uint8_t b, uint8_t c);
// byte0 << 16 | byte1 << 8 | byte2.
uint32_t ByteTriple_ToColour(ByteTriple triple);

// The alpha byte of an alpha 0..1: 255 above 1, 0 below 0 (and for NaN), else
// trunc(alpha * 255) in single precision (0.5 gives 127).
uint32_t Colour_AlphaToByte(float alpha);
// The device word alpha << 24 | R << 16 | G << 8 | B of a game colour; only the low 8 bits
// of `alphaByte` reach the word.
uint32_t ConvertColourAlpha(uint32_t colour, uint32_t alphaByte);
// The device word of a game colour with an alpha 0..1 (its byte as Colour_AlphaToByte).
uint32_t Colour_ToARGB(uint32_t colour, float alpha);
