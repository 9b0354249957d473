/*
 * Packs game colours, mixes them, and converts them to HSV bytes and device words, keeping no
 * state between calls. Colour_ToHSV and Colour_FromHSV go through a blue, green, red ByteTriple,
 * and both directions round with RoundByte. Colour_Merge and Colour_Blend share Mix and differ
 * just in the precision of the first weight.
 */
#include "Graphics/Graphics_Colour.h"

#include <cmath>

namespace {

// One channel of a mix: the low 8 bits of round(a * weightA + b * t), ties to even. A
// result that is no number (a NaN or infinite t) gives 0.
uint32_t MixChannel(uint32_t a, uint32_t b, double weightA, double t) {
    double sum = static_cast<double>(a) * weightA + static_cast<double>(b) * t;
    // The limit lies below 2^63, about 9.22e18, so llrint gets a value that fits its 64-bit
    // result.
    if (!std::isfinite(sum) || std::fabs(sum) >= 9.0e18) return 0;
    // The result wraps instead of saturating: 300 gives 44 and -1 gives 255.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llrint(sum)) & 0xFF);
}

uint32_t Mix(uint32_t c1, uint32_t c2, double weight1, double t) {
    uint32_t out = 0;
    // Three channels, so the top byte of either input is ignored and stays 0 in the result.
    for (int shift = 0; shift < 24; shift += 8)
        out |= MixChannel((c1 >> shift) & 0xFF, (c2 >> shift) & 0xFF, weight1, t) << shift;
    return out;
}

// trunc(scaled + 0.5) kept to 0..255.
uint8_t RoundByte(float scaled) {
    float x = scaled + 0.5f;
    // Written as a negated test so that NaN gives 0 as well.
    if (!(x > 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    return static_cast<uint8_t>(x);
}

} // namespace

int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b) {
    // Unsigned, because overflow in signed arithmetic would be undefined.
    uint32_t sum = static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u +
                   static_cast<uint32_t>(b) * 65536u;
    return static_cast<int32_t>(sum);
}

int32_t Colour_FromBytes(int32_t r, int32_t g, int32_t b) {
    return (r & 255) | (g & 255) << 8 | (b & 255) << 16;
}

uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float t) {
    float weight1 = 1.0f - t;
    return Mix(c1, c2, static_cast<double>(weight1), static_cast<double>(t));
}

uint32_t Colour_Blend(uint32_t c1, uint32_t c2, float t) {
    return Mix(c1, c2, 1.0 - static_cast<double>(t), static_cast<double>(t));
}

HSVTriple Colour_BytesToHSV(ByteTriple bgr) {
    float b = bgr.bytes[0] / 255.0f, g = bgr.bytes[1] / 255.0f, r = bgr.bytes[2] / 255.0f;
    float max = r > g ? r : g;
    if (b > max) max = b;
    float min = r < g ? r : g;
    if (b < min) min = b;
    float delta = max - min;
    float h = 0.0f, s = 0.0f;
    // Black keeps hue and saturation 0, which also avoids dividing by zero; the test on s does the
    // same for greys, where delta is 0.
    if (max != 0.0f) {
        s = delta / max;
        if (s != 0.0f) {
            // Red wins a tie for the maximum, then green.
            if (r == max)
                h = (g - b) * 60.0f / delta;
            else if (g == max)
                h = (b - r) * 60.0f / delta + 120.0f;
            else
                h = (r - g) * 60.0f / delta + 240.0f;
            // Happens when red is the maximum and blue exceeds green. Red 255, green 0, blue 128
            // gives -30.1, hence 329.9 degrees and hue byte 234.
            if (h < 0.0f) h += 360.0f;
        }
    }
    return HSVTriple{RoundByte(h * 255.0f / 360.0f), RoundByte(s * 255.0f),
                     RoundByte(max * 255.0f)};
}

ByteTriple Colour_HSVToBytes(HSVTriple hsv) {
    float s = hsv.saturation / 255.0f, v = hsv.value / 255.0f;
    float red = v, green = v, blue = v;
    if (s != 0.0f) {
        float h = hsv.hue * 360.0f / 255.0f;
        // Hue 255 is a full turn and must give the same red as hue 0; otherwise the sector below
        // would be 6.
        if (h == 360.0f) h = 0.0f;
        h /= 60.0f;
        int i = static_cast<int>(h);
        float f = h - static_cast<float>(i);
        // p is the lowest channel, q falls across the sector and t rises. Hue 64 at full
        // saturation and value lies in sector 1 with f = 0.506, so red is q = 0.494, or 126, with
        // green 255 and blue 0.
        float p = (1.0f - s) * v;
        float q = (1.0f - f * s) * v;
        float t = (1.0f - (1.0f - f) * s) * v;
        switch (i) {
        case 0:
            red = v, green = t, blue = p;
            break;
        case 1:
            red = q, green = v, blue = p;
            break;
        case 2:
            red = p, green = v, blue = t;
            break;
        case 3:
            red = p, green = q, blue = v;
            break;
        case 4:
            red = t, green = p, blue = v;
            break;
        default:
            red = v, green = p, blue = q;
            break;
        }
    }
    return ByteTriple{
        {RoundByte(blue * 255.0f), RoundByte(green * 255.0f), RoundByte(red * 255.0f)}};
}

HSVTriple Colour_ToHSV(uint32_t colour) {
    return Colour_BytesToHSV(
        ByteTriple{{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                    static_cast<uint8_t>(colour)}});
}

uint32_t Colour_FromHSV(HSVTriple hsv) {
    ByteTriple bgr = Colour_HSVToBytes(hsv);
    return uint32_t{bgr.bytes[0]} << 16 | uint32_t{bgr.bytes[1]} << 8 | bgr.bytes[2];
}

void ByteTriple_Set(ByteTriple* triple, uint8_t a, uint8_t b, uint8_t c) {
    triple->bytes[0] = a;
    triple->bytes[1] = b;
    triple->bytes[2] = c;
}

// Given red, green, blue, this yields the blue, green, red layout that ByteTriple_ToColour packs
// into a game colour.
void ByteTriple_SetReversed(ByteTriple* triple, uint8_t a, uint8_t b, uint8_t c) {
    triple->bytes[2] = a;
    triple->bytes[1] = b;
    triple->bytes[0] = c;
}

uint32_t ByteTriple_ToColour(ByteTriple triple) {
    return uint32_t{triple.bytes[0]} << 16 | uint32_t{triple.bytes[1]} << 8 | triple.bytes[2];
}

uint32_t Colour_AlphaToByte(float alpha) {
    if (alpha > 1.0f) return 255;
    if (!(alpha >= 0.0f)) return 0;
    return static_cast<uint32_t>(alpha * 255.0f);
}

// Swaps the red and blue bytes: pure red 0x0000FF with alpha 128 becomes 0x80FF0000. The input's
// own top byte is dropped.
uint32_t ConvertColourAlpha(uint32_t colour, uint32_t alphaByte) {
    return (alphaByte & 0xFF) << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) |
           ((colour >> 16) & 0xFF);
}

uint32_t Colour_ToARGB(uint32_t colour, float alpha) {
    return ConvertColourAlpha(colour, Colour_AlphaToByte(alpha));
}
