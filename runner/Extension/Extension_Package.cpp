/*
 * Keeps the tree of packages, files and functions read from the extension chunk and routes calls
 * by function id. Extension_Load builds the tree; Extension_Prepare then defines the constants,
 * binds library functions through DLL_Define and fills two tables indexed by function id, which
 * are what Extension_Call reads. Names are looked up in an index that is rebuilt on demand when
 * Extension_NamesRevision has changed. The initialisation and finalisation functions run as
 * scripts or through Extension_Call, so they need the tables of Extension_Prepare.
 */
#include "Extension/Extension_Package.h"

#include "Base/NameIndex.h"
#include "Code/Code_Constant.h"
#include "Code/Code_Error.h"
#include "Extension/Extension_DLL.h"
#include "Object/Object_Instance.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "Support/Support_Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Raised when a function is renamed, an owned array is resized or packages come and go. It starts
// at 1 and g_extnIndexRevision at 0, so the first lookup builds the index.
uint32_t Extension_NamesRevision = 1;

namespace {

// Extension_Prepare drops a package of this name before it defines any of its constants or
// functions.
constexpr char kExtnIgnoredPackage[] = "QuillfenGames";
constexpr int32_t kExtnDispatchLibrary = 0;
constexpr int32_t kExtnDispatchInternal = 2;
constexpr uint32_t kExtnConventionKind = 12;

// Slots can be null, for a package whose record did not fit or that Extension_Prepare dropped, so
// the loops over it test for that.
CExtensionPackage** g_extnPackages = nullptr;
int g_extnPackageCount = 0;
// The two tables below hold one entry more than this value, and Extension_Call uses it as its
// upper bound.
int32_t g_extnHighestId = 0;
int32_t* g_extnExternalIds = nullptr;  // by function id: the external-function id, -1 when none
int32_t* g_extnDispatchKinds = nullptr; // by function id: 0 a library function, 2 kind-4 file

// Name -> the id Extension_FindFunction answers, built from the packages at
// g_extnIndexRevision; rebuilt when Extension_NamesRevision has moved on.
// (Made once and never destroyed, as the packages may be freed by handlers that run at the
// process's exit, after the destructors of static objects.)
NameIndex& ExtnIndex() {
    static NameIndex* index = new NameIndex;
    return *index;
}
uint32_t g_extnIndexRevision = 0;

void ExtnSetText(char** field, const char* text) {
    // The old text is freed before the new one is copied, so `text` must not point into the
    // field's own string.
    std::free(*field);
    *field = text != nullptr ? strdup(text) : nullptr;
}

// Resizes an owned array of pointers: entries beyond `count` are destroyed, new entries
// default-constructed.
template <typename T> void ExtnResize(T*** items, int* current, int count) {
    ++Extension_NamesRevision;
    if (count < 0) count = 0;
    for (int i = count; i < *current; ++i) delete (*items)[i];
    // Only the array of pointers is replaced; surviving objects keep their addresses. Going from 3
    // to 5 carries three pointers over and makes two objects, going from 5 to 3 has just deleted
    // the last two. A count of 0 leaves a null array, which is how the destructors free
    // everything.
    T** grown = count > 0 ? new T*[count] : nullptr;
    for (int i = 0; i < count; ++i) grown[i] = i < *current ? (*items)[i] : new T();
    delete[] * items;
    *items = grown;
    *current = count;
}

void ExtnFreeTables() {
    delete[] g_extnExternalIds;
    delete[] g_extnDispatchKinds;
    g_extnExternalIds = nullptr;
    // The null pointer makes Extension_Call answer false until the next Extension_Prepare. The
    // highest id alone would not, as index 0 passes a bound of 0.
    g_extnDispatchKinds = nullptr;
    g_extnHighestId = 0;
}

void ExtnFreePackages() {
    for (int i = 0; i < g_extnPackageCount; ++i) delete g_extnPackages[i];
    delete[] g_extnPackages;
    g_extnPackages = nullptr;
    g_extnPackageCount = 0;
    // The index may still hold ids of the freed packages; this forces a rebuild before the next
    // answer.
    ++Extension_NamesRevision;
}

// In every package the first function of a name decides: its id when that is 0 or more,
// otherwise the name is looked for in the packages after it.
void ExtnBuildIndex() {
    ExtnIndex().Clear();
    // Names met so far in the current package, whatever their id; only presence counts, the stored
    // 0 is not used. If the first "foo" of a package has id -1, a second "foo" there is skipped,
    // but one in a later package can still be added.
    NameIndex firstInPackage;
    for (int p = 0; p < g_extnPackageCount; ++p) {
        const CExtensionPackage* package = g_extnPackages[p];
        if (package == nullptr) continue;
        firstInPackage.Clear();
        for (int f = 0; f < package->GetFileCount(); ++f) {
            const CExtensionFile* file = package->GetFile(f);
            for (int n = 0; n < file->GetFunctionCount(); ++n) {
                const CExtensionFunction* function = file->GetFunction(n);
                const char* name = function->GetName();
                if (name == nullptr || firstInPackage.Find(name) >= 0) continue;
                firstInPackage.Add(name, 0);
                if (function->GetId() >= 0) ExtnIndex().Add(name, function->GetId());
            }
        }
    }
    // Marks the index as current; without this each lookup would rebuild it.
    g_extnIndexRevision = Extension_NamesRevision;
}

// ---- Reading the chunk ----

// A record of `words` u32 fields at `offset` of the container, null when it does not fit.
const uint8_t* ExtnRecord(uint32_t offset, uint64_t words) {
    // Offset 0 stands for no record. The limit on `words` keeps the byte size within 32 bits:
    // 0x40000000 words would otherwise be cast to a size of 0 and pass the range check as an empty
    // record.
    if (offset == 0 || words > 0xFFFFFFFFu / 4) return nullptr;
    return GameData_At(offset, static_cast<uint32_t>(words * 4));
}

const char* ExtnText(const uint8_t* field) {
    return GameData_Text(GameData_U32(field));
}

void ExtnReadFunction(CExtensionFunction* function, uint32_t offset) {
    // Six fixed words, 24 bytes: name, id, kind, return type, external name and argument count.
    // One word per argument type follows them.
    const uint8_t* p = ExtnRecord(offset, 6);
    if (p == nullptr) return;
    uint32_t argCount = GameData_U32(p + 20);
    const uint8_t* types = ExtnRecord(offset + 24, argCount);
    function->SetName(ExtnText(p));
    function->SetId(GameData_S32(p + 4));
    function->SetKind(GameData_U32(p + 8));
    function->SetReturnType(GameData_S32(p + 12));
    function->SetExternalName(ExtnText(p + 16));
    function->SetArgCount(static_cast<int32_t>(argCount));
    // The count is kept even when the types do not fit; the arguments then stay real, as the
    // constructor set them. Types past kTypeSlots are dropped without changing the count.
    if (types == nullptr) return;
    for (uint32_t i = 0; i < argCount && i < CExtensionFunction::kTypeSlots; ++i)
        function->SetArgType(static_cast<int>(i), GameData_S32(types + 4 * i));
}

void ExtnReadFile(CExtensionFile* file, uint32_t offset) {
    // Five fixed words, 20 bytes, then one offset per function. The finalisation name comes before
    // the initialisation name in the record.
    const uint8_t* p = ExtnRecord(offset, 5);
    if (p == nullptr) return;
    uint32_t count = GameData_U32(p + 16);
    const uint8_t* offsets = ExtnRecord(offset + 20, count);
    file->SetFileName(ExtnText(p));
    file->SetFinalFunction(ExtnText(p + 4));
    file->SetInitFunction(ExtnText(p + 8));
    file->SetKind(GameData_S32(p + 12));
    if (offsets == nullptr) return;
    // Done only once the offsets are known to fit in the data, so that a wild count cannot cause a
    // huge allocation.
    file->SetFunctionCount(static_cast<int>(count));
    // A function whose record does not fit stays default-constructed in its place, so the
    // functions after it keep their index.
    for (uint32_t i = 0; i < count; ++i)
        ExtnReadFunction(file->GetFunction(static_cast<int>(i)), GameData_U32(offsets + 4 * i));
}

CExtensionPackage* ExtnReadPackage(uint32_t offset) {
    // Four fixed words, 16 bytes, then one offset per file. Null is answered only when these words
    // do not fit; with unreadable offsets the package exists but has no files.
    const uint8_t* p = ExtnRecord(offset, 4);
    if (p == nullptr) return nullptr;
    uint32_t count = GameData_U32(p + 12);
    const uint8_t* offsets = ExtnRecord(offset + 16, count);
    auto* package = new CExtensionPackage();
    package->SetName(ExtnText(p));
    package->SetExtraA(ExtnText(p + 4));
    package->SetExtraB(ExtnText(p + 8));
    if (offsets == nullptr) return package;
    package->SetFileCount(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t fileOffset = GameData_U32(offsets + 4 * i);
        // A zero offset leaves an empty file at this index instead of shifting the later ones.
        if (fileOffset != 0) ExtnReadFile(package->GetFile(static_cast<int>(i)), fileOffset);
    }
    return package;
}

// ---- Initialisation and finalisation ----

// The end of the instance an initialisation or finalisation function ran for: as the room
// code's temporary instance ends (the function may have kept it as this in a variable).
void DisposeTemporary(CInstance* temporary) {
    InstancePending_Forget(temporary);
    Instance_Dispose(temporary);
}

// `nameOf` chooses the getter, so initialisation and finalisation share one walk in package and
// file order. `missing` is a format with a single %s for the name. The first failure is shown and
// ends the walk with false; functions that already ran are not undone.
bool ExtnCallEndFunctions(const char* (CExtensionFile::*nameOf)() const, const char* missing) {
    for (int p = 0; p < g_extnPackageCount; ++p) {
        CExtensionPackage* package = g_extnPackages[p];
        if (package == nullptr) continue;
        for (int f = 0; f < package->GetFileCount(); ++f) {
            const char* name = (package->GetFile(f)->*nameOf)();
            if (name == nullptr || *name == '\0') continue;
            // One instance per named function, passed to the script for both of its instance
            // arguments. The paths out below must each dispose of it.
            auto* temporary = new CInstance(0, 0, 0, -1, false);
            // A script of this name wins over an extension function. Without one, only the package
            // that names the function is searched, not the others.
            int script = Script_Find(name);
            if (script >= 0) {
                RValue result = RValue_Real(0.0);
                bool ran = Script_Execute(script, temporary, temporary, 0, &result, nullptr);
                RValue_Release(result);
                if (!ran) {
                    // Both the error record and its text can be null; an empty message is shown
                    // then.
                    const char* text = Error_Last != nullptr && Error_Last->text != nullptr
                                           ? Error_Last->text
                                           : "";
                    RuntimeError_Show(text, true);
                    DisposeTemporary(temporary);
                    return false;
                }
            } else {
                CExtensionFunction* function = package->FindFunction(name);
                if (function == nullptr) {
                    char message[1100];
                    std::snprintf(message, sizeof(message), missing, name);
                    RuntimeError_Show(message, true);
                    DisposeTemporary(temporary);
                    return false;
                }
                // Given a value beforehand because Extension_Call can return without writing to
                // it; it is released below in any case.
                RValue result = RValue_Real(0.0);
                Extension_Call(function->GetId(), 0, nullptr, &result);
                RValue_Release(result);
            }
            DisposeTemporary(temporary);
        }
    }
    return true;
}

} // namespace

// ---- The records ----

CExtensionConstant::~CExtensionConstant() {
    std::free(m_name);
    std::free(m_value);
}
void CExtensionConstant::SetName(const char* name) { ExtnSetText(&m_name, name); }
void CExtensionConstant::SetValue(const char* value) { ExtnSetText(&m_value, value); }

CExtensionFunction::CExtensionFunction() {
    // Makes real the type of an argument whose type was not read.
    for (int32_t& type : m_argTypes) type = kReal;
}
CExtensionFunction::~CExtensionFunction() {
    std::free(m_name);
    std::free(m_externalName);
}
int32_t CExtensionFunction::GetArgType(int index) const {
    // An index outside the slots counts as real. Extension_Prepare relies on this, as it reads one
    // index past the last slot.
    return index >= 0 && index < kTypeSlots ? m_argTypes[index] : kReal;
}
void CExtensionFunction::SetArgType(int index, int32_t type) {
    if (index >= 0 && index < kTypeSlots) m_argTypes[index] = type;
}
void CExtensionFunction::SetName(const char* name) {
    ExtnSetText(&m_name, name);
    // The index is keyed by this name, so a rename must make it stale. The external name is used
    // only for binding and needs no such step.
    ++Extension_NamesRevision;
}
void CExtensionFunction::SetExternalName(const char* name) { ExtnSetText(&m_externalName, name); }

CExtensionFile::~CExtensionFile() {
    // Resizing to 0 deletes the objects and the array, and raises the names revision as well.
    SetFunctionCount(0);
    SetConstantCount(0);
    std::free(m_fileName);
    std::free(m_init);
    std::free(m_final);
}
void CExtensionFile::SetFileName(const char* name) { ExtnSetText(&m_fileName, name); }
void CExtensionFile::SetInitFunction(const char* name) { ExtnSetText(&m_init, name); }
void CExtensionFile::SetFinalFunction(const char* name) { ExtnSetText(&m_final, name); }
void CExtensionFile::SetFunctionCount(int count) { ExtnResize(&m_functions, &m_functionCount, count); }
void CExtensionFile::SetConstantCount(int count) { ExtnResize(&m_constants, &m_constantCount, count); }
CExtensionFunction* CExtensionFile::GetFunction(int index) const {
    return index >= 0 && index < m_functionCount ? m_functions[index] : nullptr;
}
CExtensionConstant* CExtensionFile::GetConstant(int index) const {
    return index >= 0 && index < m_constantCount ? m_constants[index] : nullptr;
}
CExtensionFunction* CExtensionFile::FindFunction(const char* name) const {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < m_functionCount; ++i) {
        // A function may have no name, for example when its record could not be read; strcmp must
        // not see that null.
        const char* own = m_functions[i]->GetName();
        if (own != nullptr && std::strcmp(own, name) == 0) return m_functions[i];
    }
    return nullptr;
}

CExtensionPackage::CExtensionPackage() {
    char name[32];
    std::snprintf(name, sizeof(name), "temp%d", Random_Int(999));
    SetName(name);
}
CExtensionPackage::~CExtensionPackage() {
    SetFileCount(0);
    std::free(m_extraA);
    std::free(m_name);
    std::free(m_extraB);
}
void CExtensionPackage::SetExtraA(const char* text) { ExtnSetText(&m_extraA, text); }
void CExtensionPackage::SetName(const char* name) { ExtnSetText(&m_name, name); }
void CExtensionPackage::SetExtraB(const char* text) { ExtnSetText(&m_extraB, text); }
void CExtensionPackage::SetFileCount(int count) { ExtnResize(&m_files, &m_fileCount, count); }
CExtensionFile* CExtensionPackage::GetFile(int index) const {
    return index >= 0 && index < m_fileCount ? m_files[index] : nullptr;
}
CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
    // Files are searched in order and the first match wins, whatever its id.
    for (int i = 0; i < m_fileCount; ++i)
        if (CExtensionFunction* found = m_files[i]->FindFunction(name)) return found;
    return nullptr;
}

// ---- The package array ----

int Extension_PackageCount() { return g_extnPackageCount; }
// Null covers both an index out of range and a slot that holds no package.
CExtensionPackage* Extension_Package(int index) {
    return index >= 0 && index < g_extnPackageCount ? g_extnPackages[index] : nullptr;
}
int32_t Extension_HighestId() { return g_extnHighestId; }

void Extension_Clear() {
    ExtnFreePackages();
    ExtnFreeTables();
}

// Replaces whatever was loaded before, even when the new chunk is refused. The answer is false on
// all paths, so the outcome shows in Extension_PackageCount instead.
bool Extension_Load(uint8_t* chunk, uint32_t length, uint8_t* /*base*/) {
    Extension_Clear();
    if (chunk == nullptr || length < 4) return false;
    uint32_t count = GameData_U32(chunk);
    // The count word and each package offset take 4 bytes, so a chunk of 12 bytes holds at most 2
    // packages. Dividing the length avoids the overflow that multiplying a large count could
    // bring. The length test above keeps the subtraction from wrapping.
    if (count > (length - 4) / 4) return false;
    // The parentheses null the slots, so the array can be walked before it is filled.
    g_extnPackages = count > 0 ? new CExtensionPackage*[count]() : nullptr;
    g_extnPackageCount = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i)
        g_extnPackages[i] = ExtnReadPackage(GameData_U32(chunk + 4 + 4 * i));
    ++Extension_NamesRevision;
    return false;
}

// Meant to come before Extension_Prepare, whose tables are sized by the highest id: in a chunk of
// 3 functions a single id of 2000000000 would ask for two tables of that many entries.
bool Extension_IdsWithinChunk() {
    int64_t count = 0;
    // Starting at 0 leaves negative ids out of the comparison.
    int32_t highest = 0;
    for (int p = 0; p < g_extnPackageCount; ++p) {
        const CExtensionPackage* package = g_extnPackages[p];
        if (package == nullptr) continue;
        for (int f = 0; f < package->GetFileCount(); ++f) {
            CExtensionFile* file = package->GetFile(f);
            count += file->GetFunctionCount();
            for (int n = 0; n < file->GetFunctionCount(); ++n)
                highest = std::max(highest, file->GetFunction(n)->GetId());
        }
    }
    // Equality passes, so 3 functions may be numbered 0 to 2 or 1 to 3.
    if (highest <= count) return true;
    Console_Main->Output("Extension function id %d is past the %lld functions of the chunk\n",
                         highest, static_cast<long long>(count));
    // One id too high drops all the packages, not only the one that holds it.
    Extension_Clear();
    return false;
}

bool Extension_Prepare() {
    // Makes a repeated call possible. Three walks follow: constants, then the highest id, then
    // binding, since the tables cannot be sized before the second walk is done.
    ExtnFreeTables();
    for (int p = 0; p < g_extnPackageCount; ++p) {
        CExtensionPackage* package = g_extnPackages[p];
        if (package == nullptr) continue;
        if (package->GetName() != nullptr && std::strcmp(package->GetName(), kExtnIgnoredPackage) == 0) {
            delete package;
            // The slot is emptied, not closed up, so the other packages keep their index. As this
            // happens before the ids are measured, the dropped package does not enlarge the
            // tables.
            g_extnPackages[p] = nullptr;
            ++Extension_NamesRevision;
            continue;
        }
        for (int f = 0; f < package->GetFileCount(); ++f) {
            CExtensionFile* file = package->GetFile(f);
            for (int c = 0; c < file->GetConstantCount(); ++c) {
                CExtensionConstant* constant = file->GetConstant(c);
                Constant_Define(constant->GetName(), constant->GetValue());
            }
        }
    }
    int32_t highest = 0;
    for (int p = 0; p < g_extnPackageCount; ++p) {
        CExtensionPackage* package = g_extnPackages[p];
        if (package == nullptr) continue;
        for (int f = 0; f < package->GetFileCount(); ++f) {
            CExtensionFile* file = package->GetFile(f);
            for (int n = 0; n < file->GetFunctionCount(); ++n)
                if (file->GetFunction(n)->GetId() > highest) highest = file->GetFunction(n)->GetId();
        }
    }
    g_extnHighestId = highest;
    // Ids are used as indices, so a highest id of 7 needs 8 entries. Without any function there is
    // still one entry, for index 0.
    g_extnExternalIds = new int32_t[static_cast<size_t>(highest) + 1];
    g_extnDispatchKinds = new int32_t[static_cast<size_t>(highest) + 1];
    for (int32_t i = 0; i <= highest; ++i) {
        // An id that no function owns keeps -1 with library dispatch. Calling it reaches DLL_Call
        // with -1, which answers the real 0.
        g_extnExternalIds[i] = -1;
        g_extnDispatchKinds[i] = kExtnDispatchLibrary;
    }
    for (int p = 0; p < g_extnPackageCount; ++p) {
        CExtensionPackage* package = g_extnPackages[p];
        if (package == nullptr) continue;
        for (int f = 0; f < package->GetFileCount(); ++f) {
            CExtensionFile* file = package->GetFile(f);
            for (int n = 0; n < file->GetFunctionCount(); ++n) {
                CExtensionFunction* function = file->GetFunction(n);
                int32_t id = function->GetId();
                if (id < 0) continue; // no slot in the tables
                if (file->GetKind() == CExtensionFile::kLibrary) {
                    int32_t kinds[CExtensionFunction::kTypeSlots + 1] = {};
                    // Reduces the types to the 0 and 1 that DLL_Define expects. The extra last
                    // entry lies past the slots and so comes out as 0.
                    for (int i = 0; i <= CExtensionFunction::kTypeSlots; ++i)
                        kinds[i] = function->GetArgType(i) == CExtensionFunction::kText ? 1 : 0;
                    int32_t convention = function->GetKind() == kExtnConventionKind ? 1 : 0;
                    // A failed binding stores -1 and preparation goes on; calls to that id then
                    // give the real 0. If two functions share an id, the later one overwrites the
                    // entry.
                    g_extnExternalIds[id] = DLL_Define(
                        file->GetFileName(), function->GetExternalName(), convention,
                        function->GetArgCount(), kinds,
                        function->GetReturnType() == CExtensionFunction::kText);
                    g_extnDispatchKinds[id] = kExtnDispatchLibrary;
                } else if (file->GetKind() == CExtensionFile::kInternal) {
                    g_extnDispatchKinds[id] = kExtnDispatchInternal;
                }
            }
        }
    }
    return true;
}

int Extension_FindFunction(const char* name) {
    if (name == nullptr || g_extnPackageCount == 0) return -1;
    // Rebuilding waits for a lookup, so a whole load with its many renames and resizes costs one
    // rebuild.
    if (g_extnIndexRevision != Extension_NamesRevision) ExtnBuildIndex();
    return ExtnIndex().Find(name);
}

bool Extension_Call(int32_t index, int argc, RValue* args, RValue* result) {
    if (index < 0 || index > g_extnHighestId || g_extnDispatchKinds == nullptr) return false;
    switch (g_extnDispatchKinds[index]) {
    // True says that the id was dispatched, not that the function ran: with a wrong argument count
    // DLL_Call only sets the real 0.
    case kExtnDispatchLibrary: DLL_Call(g_extnExternalIds[index], argc, args, result); return true;
    // Nothing is called and `result` keeps what it held, so the caller must have set it before.
    case kExtnDispatchInternal: return true;
    default: return false;
    }
}

// Call it after Extension_Prepare: without the tables Extension_Call does nothing, and functions
// of a library would be passed over silently.
bool Extension_CallInitFunctions() {
    return ExtnCallEndFunctions(&CExtensionFile::GetInitFunction,
                            "Could not locate initialization function %s");
}

// Needs packages and tables still in place, so it belongs before Extension_Clear; with no packages
// left it answers true without calling anything.
bool Extension_CallFinalFunctions() {
    return ExtnCallEndFunctions(&CExtensionFile::GetFinalFunction,
                            "Could not locate finalization function %s");
}
