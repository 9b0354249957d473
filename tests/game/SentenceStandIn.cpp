#include "SentenceStandIn.h"

#include "vtl.h"

std::map<std::string, std::string>& Sentences() {
    static std::map<std::string, std::string> texts;
    return texts;
}

RValue* vtl_Script_stringGet(CInstance*, CInstance*, RValue* result, int argc, RValue** argv) {
    vtl::Script s(__func__, result, argc, argv);
    const vtl::Value key = s.Arg(0);
    auto found = key.IsString() ? Sentences().find(key.Text()) : Sentences().end();
    return s.Return(found == Sentences().end() ? "" : found->second.c_str());
}
