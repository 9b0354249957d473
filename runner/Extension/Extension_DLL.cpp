/*
 * Binds functions of shared libraries to integer ids and calls them with their arguments sorted
 * into reals and texts. DLL_Define turns a library name into a path, reuses or opens a module,
 * fills the table slot at DLL_Count and raises that count only once an entry point is found, so an
 * id is a slot index. DLL_Call looks the slot up and picks, by result kind, argument count and
 * text mask, a template instance that casts the entry to the matching function type. Entries share
 * modules by pointer, so DLL_FreeSpareModule checks the bound slots before it unloads one.
 */
#include "Extension/Extension_DLL.h"

#include "Code/Code_Console.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_DSMap.h"
#include "Variable/Variable_External.h"
#include "host/system/library.h"
#include "host/system/system.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

const char* const kMemTrimLibraryName = "MemTrim.dll";
bool Externals_Disabled = false;

// Entries bound under one path point at the same module. LoadModule makes it on the heap, except
// for the built-in one, which is a static object.
struct DLLModule {
    SystemLibrary* library; // null for the built-in module
    bool fromProgramFolder; // loaded from a file of the program folder
};

namespace {

constexpr char kExtensionTag[] = "Extension_DLL";
// Spare slots added when the table is full. With 5 bound entries in a table of 5 the length
// becomes 10, so the next four definitions need no resize.
constexpr int32_t kTableGrowth = 5;

// ---- The built-in memory cleaner ----

double MemTrim_Trim() {
    return System_TrimMemory() ? 1.0 : 0.0;
}

double MemTrim_GetMemory() {
    return static_cast<double>(System_ResidentBytes());
}

struct BuiltinExport {
    const char* name;
    double (*routine)();
};
const BuiltinExport kMemTrimExports[] = {
    {"memtrim", MemTrim_Trim},
    {"memtrim_get_mem", MemTrim_GetMemory},
};

// Recognised by its address, not by its fields: FindExport and DLLModule_Free compare against it,
// so there must be just this one object. Its false flag keeps DLL_Define from handing callbacks to
// it.
DLLModule g_memTrimModule = {nullptr, false};

bool IsMemTrimName(const char* name) {
    // Ends up after the last slash of either kind, so "tools\MEMTRIM.DLL" matches as well.
    const char* base = name;
    for (const char* p = name; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return strcasecmp(base, kMemTrimLibraryName) == 0;
}

void* FindExport(DLLModule* module, const char* name) {
    // The built-in module has a null library handle, so it must be answered here and not reach the
    // symbol lookup below. Its export names are compared with case, unlike the library name.
    if (module == &g_memTrimModule) {
        for (const BuiltinExport& e : kMemTrimExports)
            if (std::strcmp(e.name, name) == 0) return reinterpret_cast<void*>(e.routine);
        return nullptr;
    }
    return System_LibrarySymbol(module->library, name);
}

// ---- Paths ----

// "a/./b/../c" -> "a/c" for an absolute path; false when ".." climbs above the root.
bool NormaliseAbsolute(const std::string& path, std::string* out) {
    // Works as a stack: a name is pushed, ".." pops, empty parts and "." are dropped. The work is
    // purely on the text; links are dealt with in DLL_ResolveLibraryPath.
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes size() itself: a path ending in a slash gives one last empty part there,
    // and substr accepts a start equal to the size. The step past the final slash then ends the
    // loop.
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(i, slash - i);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = slash + 1;
    }
    out->clear();
    for (const std::string& part : parts) {
        out->push_back('/');
        out->append(part);
    }
    // No parts left means the root, as for "/a/..".
    if (out->empty()) out->push_back('/');
    return true;
}

bool IsInside(const std::string& path, const std::string& folder) {
    // The added slash keeps sibling folders out: "/game2/a.so" does not start with "/game/". The
    // folder itself does not count as inside. `folder` must not be empty, as back() is called on
    // it.
    std::string prefix = folder;
    if (prefix.back() != '/') prefix.push_back('/');
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

std::string ProgramFolder() {
    std::string folder = Runner_GetProgramDirectory();
    for (char& c : folder)
        if (c == '\\') c = '/';
    std::string normal;
    // An empty answer means there is no usable absolute folder; DLL_ResolveLibraryPath then
    // refuses any name but the built-in one.
    if (folder.empty() || folder[0] != '/' || !NormaliseAbsolute(folder, &normal)) return "";
    return normal;
}

// ---- The table ----

DLLFunction* NewEntry(const char* path, DLLModule* module, const char* functionName) {
    if (DLL_Count >= DLLFunctionArray.length)
        DLLFunctionArray_SetLength(DLL_Count + kTableGrowth);
    // Taken after the resize, so that the reference cannot point into an array the resize
    // replaced.
    DLLFunction*& slot = DLLFunctionArray.items[DLL_Count];
    if (slot == nullptr) slot = new DLLFunction{};
    // Must run before the slot is wiped: the module of a failed definition is reachable only
    // through it. The new `module` is not at risk, as it is either freshly opened, held by a bound
    // entry or the built-in one.
    DLL_FreeSpareModule();
    DLLFunction_Delete(slot, 0);
    *slot = DLLFunction{};
    int32_t length = 0;
    slot->libraryPath = String_CopyWithLength(path, &length);
    slot->functionName = String_CopyWithLength(functionName, &length);
    slot->module = module;
    return slot;
}

// The module of the last entry bound under `path`, null when none or freed.
DLLModule* FindLoadedModule(const std::string& path) {
    // Paths are compared in normalised form, so "x/../b.so" and "b.so" share one module. When the
    // last match has a null module, DLL_Define loads the file again.
    DLLModule* found = nullptr;
    for (int32_t i = 0; i < DLL_Count; ++i) {
        const DLLFunction* entry = DLLFunctionArray.items[i];
        if (entry != nullptr && entry->libraryPath != nullptr && path == entry->libraryPath)
            found = entry->module;
    }
    return found;
}

DLLModule* LoadModule(const char* libraryName, const std::string& path) {
    if (IsMemTrimName(libraryName)) return &g_memTrimModule;
    // Preset for a refused name, where no open call fills it in, so that the failure line below
    // still prints an errno value.
    int error = EACCES;
    std::string message;
    SystemLibrary* library = nullptr;
    if (path.empty()) {
        Console_Debug->Output("External library \"%s\" refused: libraries are loaded only "
                              "from the program folder\n",
                              libraryName);
    } else {
        library = System_LibraryOpen(path, &error, &message);
    }
    if (library == nullptr) {
        Console_Debug->Output("LoadLibraryA failed with error code %d\n", error);
        return nullptr;
    }
    return new DLLModule{library, true};
}

using CallbackRegistrar = void (*)(void*, void*, void*, void*);

void RegisterCallbacks(void* entry) {
    // All four pass as untyped pointers, so the compiler cannot notice a changed order; the
    // library would simply call the wrong function.
    reinterpret_cast<CallbackRegistrar>(entry)(
        reinterpret_cast<void*>(&Async_CreateRequest),
        reinterpret_cast<void*>(&DS_MapCreateFilled),
        reinterpret_cast<void*>(&DS_MapAddRealDirect),
        reinterpret_cast<void*>(&DS_MapAddStringDirect));
}

// ---- Call shapes ----
//
// One shape per argument count, argument-kind pattern (bit i set: argument i is a text)
// and result kind: 2 x 31 mixed shapes of 0 to 4 arguments and 2 x 12 shapes of 5 to 16
// reals. Each calls the entry through its exact C function type.

template <bool Text> struct ArgOf {
    using type = double;
    // Both versions of Get take both arrays, so that CallMixed can expand one expression over all
    // argument indices.
    static double Get(const double* reals, const char* const*, size_t i) { return reals[i]; }
};
template <> struct ArgOf<true> {
    using type = const char*;
    static const char* Get(const double*, const char* const* texts, size_t i) {
        return texts[i];
    }
};

// Hides the argument types behind two arrays, so that functions of different counts and kinds fit
// in one pointer table per result kind.
template <typename R> using Shape = R (*)(void* entry, const double* reals, const char* const* texts);

template <typename R, uint32_t Mask, size_t... I>
R CallMixed(void* entry, [[maybe_unused]] const double* reals,
            [[maybe_unused]] const char* const* texts, std::index_sequence<I...>) {
    using Fn = R (*)(typename ArgOf<((Mask >> I) & 1u) != 0>::type...);
    return reinterpret_cast<Fn>(entry)(ArgOf<((Mask >> I) & 1u) != 0>::Get(reals, texts, I)...);
}

template <typename R, size_t N, uint32_t Mask>
R MixedShape(void* entry, const double* reals, const char* const* texts) {
    return CallMixed<R, Mask>(entry, reals, texts, std::make_index_sequence<N>{});
}

template <typename R, size_t N, size_t... M>
constexpr std::array<Shape<R>, sizeof...(M)> MixedRow(std::index_sequence<M...>) {
    // The position in the row is the mask itself, so a row for N arguments needs 2^N entries.
    return {MixedShape<R, N, static_cast<uint32_t>(M)>...};
}

template <typename R> struct MixedShapes {
    static constexpr auto k0 = MixedRow<R, 0>(std::make_index_sequence<1>{});
    static constexpr auto k1 = MixedRow<R, 1>(std::make_index_sequence<2>{});
    static constexpr auto k2 = MixedRow<R, 2>(std::make_index_sequence<4>{});
    static constexpr auto k3 = MixedRow<R, 3>(std::make_index_sequence<8>{});
    static constexpr auto k4 = MixedRow<R, 4>(std::make_index_sequence<16>{});
    // `mask` must stay below 2^count, which holds because ShapeOf sets only bits below argCount.
    // The default case serves 4 arguments; larger counts do not come here.
    static Shape<R> Get(int32_t count, uint32_t mask) {
        switch (count) {
        case 0: return k0[0];
        case 1: return k1[mask];
        case 2: return k2[mask];
        case 3: return k3[mask];
        default: return k4[mask];
        }
    }
};

// Ignores its number; it only turns a pack of indices into as many doubles.
template <size_t> using Real = double;

template <typename R, size_t... I>
R CallReals(void* entry, const double* reals, std::index_sequence<I...>) {
    using Fn = R (*)(Real<I>...);
    return reinterpret_cast<Fn>(entry)(reals[I]...);
}

// The texts parameter is there only to match Shape.
template <typename R, size_t N> R RealsShape(void* entry, const double* reals, const char* const*) {
    return CallReals<R>(entry, reals, std::make_index_sequence<N>{});
}

template <typename R, size_t... K>
constexpr std::array<Shape<R>, sizeof...(K)> RealsRow(std::index_sequence<K...>) {
    return {RealsShape<R, K + 5>...}; // counts 5 .. 16
}

// Seven reals pick kReals[2]. Up to four arguments build a mask instead: real, text, real, text
// sets bits 1 and 3, so k4[10]. DLL_Define has already refused texts among longer lists.
template <typename R> Shape<R> ShapeOf(const DLLFunction& f) {
    if (f.argCount > kDLLMaxTextArguments) {
        static constexpr auto kReals = RealsRow<R>(std::make_index_sequence<12>{});
        return kReals[static_cast<size_t>(f.argCount - 5)];
    }
    uint32_t mask = 0;
    for (int32_t i = 0; i < f.argCount; ++i)
        if (f.argKinds[i] != 0) mask |= 1u << i;
    return MixedShapes<R>::Get(f.argCount, mask);
}

} // namespace

std::string DLL_ResolveLibraryPath(const char* libraryName) {
    if (libraryName == nullptr || *libraryName == '\0') return "";
    // Differing spellings give differing paths here, yet LoadModule answers the same static module
    // for them.
    if (IsMemTrimName(libraryName)) return libraryName;
    std::string folder = ProgramFolder();
    if (folder.empty()) return "";
    std::string name = libraryName;
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string candidate = name;
    // An absolute name is kept and passes only if it lies in the folder. With folder "/game",
    // "lib\a.so" becomes "/game/lib/a.so", while "../a.so" becomes "/a.so" and is refused.
    if (name[0] != '/') {
        candidate = folder;
        candidate.push_back('/');
        candidate.append(name);
    }
    std::string path;
    if (!NormaliseAbsolute(candidate, &path) || !IsInside(path, folder)) return "";
    // A link inside the folder must not lead out of it.
    std::string real = System_RealPath(path);
    if (!real.empty()) {
        // The folder is resolved too, since it may itself be reached through a link; a real path
        // compared with the unresolved folder would then be refused.
        std::string realFolder = System_RealPath(folder);
        if (realFolder.empty() || !IsInside(real, realFolder)) return "";
    }
    return path;
}

// Does not look at the table, so the caller must know that no entry still needs the module.
void DLLModule_Free(DLLModule* module) {
    if (module == nullptr || module == &g_memTrimModule) return;
    System_LibraryClose(module->library);
    delete module;
}

void DLL_FreeSpareModule() {
    if (DLL_Count < 0 || DLL_Count >= DLLFunctionArray.length) return;
    DLLFunction* spare = DLLFunctionArray.items[DLL_Count];
    if (spare == nullptr || spare->module == nullptr) return;
    // A failed definition may have reused the module of a bound entry through FindLoadedModule.
    // Closing it then would unload code that bound ids still call.
    bool shared = false;
    for (int32_t i = 0; i < DLL_Count && !shared; ++i)
        shared = DLLFunctionArray.items[i] != nullptr &&
                 DLLFunctionArray.items[i]->module == spare->module;
    if (!shared) DLLModule_Free(spare->module);
    // Cleared in the shared case too, so a second call finds nothing to do.
    spare->module = nullptr;
}

int32_t DLL_Define(const char* libraryName, const char* functionName, int32_t /*callType*/,
                   int32_t argCount, const int32_t* argKinds, bool resultIsText) {
    // These checks come before any loading, so a refusal here leaves the table and the spare slot
    // as they were.
    if (argCount < 0 || argCount > kDLLMaxArguments) return -1;
    if (argCount > kDLLMaxTextArguments)
        for (int32_t i = 0; i < argCount; ++i)
            if (argKinds[i] != 0) return -1;
    if (libraryName == nullptr || functionName == nullptr) return -1;
    std::string path = DLL_ResolveLibraryPath(libraryName);
    // An empty path skips the search and goes on to LoadModule, which prints the refusal.
    DLLModule* module = path.empty() ? nullptr : FindLoadedModule(path);
    if (module == nullptr) module = LoadModule(libraryName, path);
    if (module == nullptr) return -1;

    DLLFunction* entry = NewEntry(path.c_str(), module, functionName);
    entry->entry = FindExport(module, functionName);
    entry->stdcall = false;
    if (entry->entry == nullptr) {
        // Second try, under the decorated name: 8 bytes for a real, 4 for a text. A function
        // "Beep" taking a real and a text is looked up as "_Beep@12".
        int32_t bytes = 0;
        for (int32_t i = 0; i < argCount; ++i) bytes += argKinds[i] == 0 ? 8 : 4;
        char decorated[1100];
        std::snprintf(decorated, sizeof(decorated), "_%s@%d", functionName, bytes);
        entry->entry = FindExport(module, decorated);
        entry->stdcall = true;
    }
    // The slot stays for the next definition to overwrite; the library stays loaded.
    if (entry->entry == nullptr) return -1;

    // Counting the slot is what makes it bound; until here the next definition would overwrite it.
    int32_t id = DLL_Count++;
    entry->argCount = argCount;
    for (int32_t i = 0; i < argCount; ++i) entry->argKinds[i] = argKinds[i];
    entry->resultIsText = resultIsText;
    if (std::strstr(functionName, "RegisterCallbacks") != nullptr && module->fromProgramFolder)
        RegisterCallbacks(entry->entry);
    return id;
}

void DLL_Call(int32_t id, int32_t argCount, const RValue* args, RValue* result) {
    // Set first, so that the early returns below leave a valid real 0.
    RValue_Release(*result);
    *result = RValue_Real(0.0);
    if (id < 0 || id >= DLL_Count || id >= DLLFunctionArray.length) return;
    const DLLFunction* f = DLLFunctionArray.items[id];
    if (f == nullptr || f->argCount != argCount || f->module == nullptr || f->entry == nullptr)
        return;
    double reals[kDLLMaxArguments + 1] = {};
    const char* texts[kDLLMaxArguments + 1] = {};
    for (int32_t i = 0; i < argCount; ++i) {
        // The raw 8 bytes are copied whatever the kind. The declared kind decides which array the
        // shape reads, so a real given for a text argument arrives as a null pointer.
        std::memcpy(&reals[i], &args[i].v64, sizeof(double));
        uint32_t kind = args[i].Kind();
        if (kind == VALUE_STRING)
            texts[i] = String_GetText(&args[i]);
        else if (kind == VALUE_PTR)
            texts[i] = static_cast<const char*>(args[i].ptr);
    }
    if (Runner_Options.externalCallsOff) return;
    if (f->resultIsText) {
        const char* text = ShapeOf<const char*>(*f)(f->entry, reals, texts);
        String_AssignValue(result, text != nullptr ? text : "");
    } else {
        // Writes the number alone; the kind was already set to real at the top.
        result->val = ShapeOf<double>(*f)(f->entry, reals, texts);
    }
}
