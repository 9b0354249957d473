// Extension packages of the game data: named groups of files, each a library of outside
// functions (bound through the external-function table, Extension_DLL) or a file of
// another kind, with their functions and constants. The EXTN chunk is read while the game
// data is processed (Extension_Load) and prepared before the game starts
// (Extension_Prepare); game code calls extension function n through callable id
// 500000 + n (Extension_Call). StartGame runs every file's initialisation function and the
// end of the game every file's finalisation function. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Bumped by every change that can alter what a function name finds (a function's name or id,
// the files and functions a package holds, the package array), so that name lookups can keep
// an index.
extern uint32_t Extension_NamesRevision;

class CExtensionConstant {
  public:
    virtual ~CExtensionConstant();
    const char* GetName() const { return m_name; }
    const char* GetValue() const { return m_value; }
    void SetName(const char* name);
    void SetValue(const char* value);

  private:
    char* m_name = nullptr;
    char* m_value = nullptr;
};

class CExtensionFunction {
  public:
    static constexpr int kTypeSlots = 16;
    static constexpr int32_t kText = 1;
    static constexpr int32_t kReal = 2;

    CExtensionFunction();
    virtual ~CExtensionFunction();
    const char* GetName() const { return m_name; }
    const char* GetExternalName() const { return m_externalName; }
    uint32_t GetKind() const { return m_kind; }
    int32_t GetId() const { return m_id; }
    int32_t GetArgCount() const { return m_argCount; }
    // 2 (real) for an index outside 0 to 15.
    int32_t GetArgType(int index) const;
    int32_t GetReturnType() const { return m_returnType; }
    void SetName(const char* name);
    void SetExternalName(const char* name);
    void SetKind(uint32_t kind) { m_kind = kind; }
    void SetId(int32_t id) {
        m_id = id;
        ++Extension_NamesRevision;
    }
    void SetArgCount(int32_t count) { m_argCount = count; }
    // Ignored for an index outside 0 to 15.
    void SetArgType(int index, int32_t type);
    void SetReturnType(int32_t type) { m_returnType = type; }

  private:
    char* m_name = nullptr;
    char* m_externalName = nullptr;
    uint32_t m_kind = 0; // 12 selects one declared calling convention, others the other
    int32_t m_id = 0;
    int32_t m_argCount = -1;
    int32_t m_argTypes[kTypeSlots];
    int32_t m_returnType = kReal;
};

class CExtensionFile {
  public:
    static constexpr int32_t kLibrary = 1;  // functions bound through the external table
    static constexpr int32_t kInternal = 4; // functions callable, running no code

    CExtensionFile() = default;
    virtual ~CExtensionFile();
    CExtensionFile(const CExtensionFile&) = delete;
    CExtensionFile& operator=(const CExtensionFile&) = delete;

    const char* GetFileName() const { return m_fileName; }
    int32_t GetKind() const { return m_kind; }
    const char* GetInitFunction() const { return m_init; }
    const char* GetFinalFunction() const { return m_final; }
    void SetFileName(const char* name);
    void SetKind(int32_t kind) { m_kind = kind; }
    void SetInitFunction(const char* name);
    void SetFinalFunction(const char* name);

    int GetFunctionCount() const { return m_functionCount; }
    // Resizes: entries beyond the count are destroyed, new ones default-constructed.
    void SetFunctionCount(int count);
    CExtensionFunction* GetFunction(int index) const;
    int GetConstantCount() const { return m_constantCount; }
    void SetConstantCount(int count);
    CExtensionConstant* GetConstant(int index) const;

    // The first function of exactly that name, null when none.
    CExtensionFunction* FindFunction(const char* name) const;

  private:
    char* m_fileName = nullptr;
    int32_t m_kind = 0;
    char* m_init = nullptr;
    char* m_final = nullptr;
    CExtensionFunction** m_functions = nullptr;
    int m_functionCount = 0;
    CExtensionConstant** m_constants = nullptr;
    int m_constantCount = 0;
};

class CExtensionPackage {
  public:
    // Named "temp<n>", n from Random_Int(999), until the game data names it.
    CExtensionPackage();
    virtual ~CExtensionPackage();
    CExtensionPackage(const CExtensionPackage&) = delete;
    CExtensionPackage& operator=(const CExtensionPackage&) = delete;

    const char* GetExtraA() const { return m_extraA; }
    const char* GetName() const { return m_name; }
    const char* GetExtraB() const { return m_extraB; }
    void SetExtraA(const char* text);
    void SetName(const char* name);
    void SetExtraB(const char* text);

    int GetFileCount() const { return m_fileCount; }
    void SetFileCount(int count);
    CExtensionFile* GetFile(int index) const;

    // The first function of exactly that name, in file order then function order.
    CExtensionFunction* FindFunction(const char* name) const;

  private:
    char* m_extraA = nullptr; // the record's second text, kept and never read
    char* m_name = nullptr;
    char* m_extraB = nullptr; // the record's third text, kept and never read
    CExtensionFile** m_files = nullptr;
    int m_fileCount = 0;
};

// The packages in chunk order (a slot may be null) and their count.
int Extension_PackageCount();
CExtensionPackage* Extension_Package(int index);
// The highest function id of the prepared packages (0 when none).
int32_t Extension_HighestId();

// Reads the EXTN chunk body (offsets measured from the game-data container) into the
// package array, replacing it. Returns false, which the chunk reader ignores.
bool Extension_Load(uint8_t* chunk, uint32_t length, uint8_t* base);
// Whether every function id of the packages read is at most the number of functions they
// hold (the two tables of Extension_Prepare are sized by the highest id); otherwise prints
// why, frees the packages and answers false.
bool Extension_IdsWithinChunk();
// Drops the packages named "QuillfenGames", defines every file's constants, binds the
// functions of library files and fills the two tables indexed by function id. True.
bool Extension_Prepare();
// Frees every package and both tables.
void Extension_Clear();

// The id of the first function of exactly that name (package order) with an id of 0 or
// more; -1 when none.
int Extension_FindFunction(const char* name);
// Calls extension function `index` with contiguous arguments into `result`; false for an
// index outside 0 to the highest id.
bool Extension_Call(int32_t index, int argc, RValue* args, RValue* result);
// Run every file's initialisation (finalisation) function: a game script of that name
// when one exists, else the package's function of that name. A failing script or a
// missing function is a fatal error and gives false at once.
bool Extension_CallInitFunctions();
bool Extension_CallFinalFunctions();
