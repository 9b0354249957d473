#include "Javascript/JS_Exception.h"
#include "Javascript/JS_StandardFamilies.h"

void JS_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
    JS_ThrowReferenceError("unimplemented function");
}
