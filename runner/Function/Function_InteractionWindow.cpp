// The window routines of the miscellaneous group.
#include "Function/Function_Interaction.h"

#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "host/display/display.h"

namespace {

// Overwrites the value field by field and releases nothing, so the result passed in must not own
// any content.
void SetPointer(RValue& result, void* pointer) {
    result.ptr = pointer;
    result.flags = 0;
    result.kind = VALUE_PTR;
}

} // namespace

void F_WindowHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    // The script receives the native window as an opaque pointer value.
    SetPointer(result, Graphics_GetDisplay()->NativeWindow());
}

void F_WindowDevice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetPointer(result, Graphics_GetDevice());
}

// The title changes; the stored caption (window_get_caption) does not.
void F_SetApplicationTitle(RValue& result, CInstance* self, CInstance* other, int argc,
                           RValue* args) {
    // Without a string argument the title stays as it is; numbers are not converted to text.
    if (argc < 1 || args[0].Kind() != VALUE_STRING) return;
    const char* text = String_GetText(&args[0]);
    // A string value may carry null text, which becomes an empty title.
    Graphics_GetDisplay()->SetTitle(text != nullptr ? text : "");
}
