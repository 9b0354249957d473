// The recording back end's log: every device call is kept as a line of text, unless a
// program that reads no line turns it off (a test that steps thousands of frames would
// otherwise keep millions of them).
#pragma once

namespace gfx {

// Whether recording devices made from now on keep their lines (on at start); a device that
// keeps none has no log (Device::Log() is null).
void Recording_KeepLog(bool keep);

// Whether recording devices made from now on log a hash of the rows of each texture write
// ("WriteTexture ... first 0xAARRGGBB hash 0xHHHHHHHH"; off at start: hashing every page a
// game boot writes costs more than the rest of the write).
void Recording_HashTextureRows(bool hash);

// Whether recording devices made from now on take the pictures offered to ShowScaledImage
// ("ShowScaledImage texture width height blended") and the copies offered to
// CopyImageToTarget ("CopyImageToTarget texture width height blended mask"), nothing drawn,
// as a device that does them itself does (off at start: declined, unlogged, and drawn by the
// caller).
void Recording_TakeScaledImages(bool take);

} // namespace gfx
