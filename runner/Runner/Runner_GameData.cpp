#include "Runner/Runner_GameData.h"

#include "Background/Background_Main.h"
#include "Base/Common.h"
#include "Code/Code_Constant.h"
#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "IO/IO_Roots.h"
#include "Room/Room_Table.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Verify.h"
#include "Extension/Extension_Package.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Javascript/JS_Resource.h"
#include "Javascript/JS_Standard.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Option/Option_Main.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_LoadGame.h"
#include "Code/Code_Error.h"
#include "Code/VM_Exec.h"
#include "Extension/Extension_DLL.h"
#include "Run/Run_Command.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

uint8_t* GameData_Base = nullptr;
uint32_t GameData_Size = 0;
GameHeader Game_Header;
const uint8_t* VM_StringTable = nullptr;
int32_t VM_StringCount = 0;
bool GameData_HasCodeChunk = false;
int32_t GameData_CodeCount = 0;
const uint8_t* GameData_CodeTable = nullptr;
const uint8_t* GameData_VariChunk = nullptr;
int32_t GameData_VariWords = 0;
TexturePageList GameData_TPageList;
int32_t Variable_GlobalCount = 0;
int32_t Variable_InstanceCount = 0;
int32_t Variable_LocalSlots = 0;

namespace {

// Set when the header pass could not read the block; the data pass then fails.
bool g_headerFailed = false;

constexpr uint32_t kContainerHeader = 8; // "FORM" and the container length
constexpr uint32_t kChunkHeader = 8;     // tag and length
constexpr int kLinkMessageSize = 1024;
// The most global, instance or local variable slots a game may ask for: every instance, the
// global object and every run of code allocate that many values (local counts of code
// entries are 16-bit numbers).
constexpr int32_t kMaxVariableSlots = 65535;

// Four printable letters of a tag word, for the console.
// A chunk tag as printable text: a byte outside the printable ASCII range is written \xNN.
struct TagText {
    char text[17];
    explicit TagText(uint32_t tag) {
        int at = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>((tag >> (8 * i)) & 0xFF);
            if (byte >= 0x20 && byte < 0x7F)
                text[at++] = static_cast<char>(byte);
            else
                at += std::snprintf(text + at, sizeof(text) - static_cast<size_t>(at), "\\x%02X",
                                    byte);
        }
        text[at] = '\0';
    }
};

// Walks the chunks of a block whose container length has been checked: calls visit(tag,
// data, length) for each; false when a chunk header or its data runs past the block.
template <typename Visit>
bool WalkChunks(uint8_t* block, uint32_t size, Visit visit) {
    uint32_t position = kContainerHeader;
    while (position < size) {
        if (size - position < kChunkHeader) return false;
        uint32_t tag = GameData_U32(block + position);
        uint32_t length = GameData_U32(block + position + 4);
        if (length > size - position - kChunkHeader) return false;
        visit(tag, block + position + kChunkHeader, length);
        position += kChunkHeader + length;
    }
    return true;
}

bool ContainerLengthMatches(const uint8_t* block, uint32_t size) {
    return block != nullptr && size >= kContainerHeader && GameData_U32(block + 4) == size - 8;
}

std::string g_failureReason;

void ReportDamagedChunk(uint32_t tag) {
    Console_Main->Output("Damaged Chunk %s\n", TagText(tag).text);
    if (g_failureReason.empty())
        g_failureReason = std::string("chunk ") + TagText(tag).text + " is damaged";
}

// Walks a block whose container length matches without reading it: true when every
// chunk lies inside the block (the walk only reads).
bool ChunksFitTheBlock(const uint8_t* block, uint32_t size) {
    return WalkChunks(const_cast<uint8_t*>(block), size, [](uint32_t, uint8_t*, uint32_t) {});
}

bool SlotCountSane(int32_t count) { return count >= 0 && count <= kMaxVariableSlots; }

// A tracked copy of a referenced text (null for 0).
char* CopyText(uint32_t reference) { return String_Duplicate(GameData_Text(reference)); }

// A name without an id in the VARI or FUNC chunk: the error box, then the process ends
// with code 1, or, for a game that returns to another one, the game ends and loading
// goes on.
void ReportUnlinkedName(const char* format, const char* name) {
    char message[kLinkMessageSize];
    std::snprintf(message, sizeof(message), format, name != nullptr ? name : "");
    RuntimeError_Show(message, true);
    if (!Runner_ReturnToGame) {
        std::string line = message;
        if (line.rfind("Error on load\n", 0) == 0) line.erase(0, 14);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        Runner_ReportFailure("%s: %s", Runner_Options.gameFile.c_str(), line.c_str());
        Runner_ExitProcess(1);
    }
    Game_End();
}

// ---- Reference chains --------------------------------------------------------------------

enum class ChainKind { Variable28, Variable29, Function };

// Follows `count` references from the instruction at `first`, patching each operand word
// with `id`; false when an operand word lies outside the block.
bool PatchChain(uint32_t first, uint32_t count, int32_t id, ChainKind kind) {
    uint32_t offset = first;
    for (uint32_t k = 0; k < count; ++k) {
        uint8_t* operand = GameData_At(offset + 4, 4);
        if (offset > UINT32_MAX - 4 || operand == nullptr) return false;
        uint32_t word = GameData_U32(operand);
        uint32_t next;
        uint32_t patched;
        switch (kind) {
        case ChainKind::Variable28:
            next = offset + static_cast<uint32_t>(static_cast<int32_t>(word << 4) >> 4);
            patched = (word & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
            break;
        case ChainKind::Variable29:
            next = offset + static_cast<uint32_t>(static_cast<int32_t>(word << 3) >> 3);
            patched = (word & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
            break;
        default:
            next = offset + word;
            patched = static_cast<uint32_t>(id);
            break;
        }
        GameData_PutU32(operand, patched);
        offset = next;
    }
    return true;
}

// ---- Header pass --------------------------------------------------------------------------

// The header's field offsets, and the chunk length each format version needs.
constexpr uint32_t kHeaderVersion8End = 72;
constexpr uint32_t kHeaderBaseEnd = 60;

uint32_t HeaderLengthNeeded(int version) {
    if (version >= 13) return 124;
    if (version >= 12) return 120;
    if (version >= 10) return 104;
    if (version >= 8) return kHeaderVersion8End;
    return kHeaderBaseEnd;
}

bool ReadHeaderChunk(const uint8_t* data, uint32_t length) {
    Console_Main->Output("Get Header Information\n");
    if (length < 2) return false;
    GameHeader& h = Game_Header;
    h.chunk = data;
    h.chunkLength = length;
    h.flagByte = data[0];
    h.version = data[1];
    if (length < HeaderLengthNeeded(h.version)) return false;
    // Up to version 7 the room order lies over the game name's place: no name is read.
    const bool hasName = h.version >= 8;
    for (uint32_t field : {4u, 8u, 40u})
        if ((field != 40 || hasName) && !GameData_TextValid(GameData_U32(data + field))) return false;
    h.fileName = GameData_Text(GameData_U32(data + 4));
    String_Free(h.configName);
    h.configName = CopyText(GameData_U32(data + 8));
    String_Free(h.gameName);
    if (hasName) h.gameName = CopyText(GameData_U32(data + 40));
    h.gameId = GameData_S32(data + 20);
    if (h.version >= 10) {
        uint32_t display = GameData_U32(data + 100);
        if (!GameData_TextValid(display)) return false;
        String_Free(h.displayName);
        if (display != 0) h.displayName = CopyText(display);
    }
    uint64_t mask = ~0ull;
    if (h.version >= 12) {
        mask = static_cast<uint64_t>(GameData_U32(data + 112)) |
               static_cast<uint64_t>(GameData_U32(data + 116)) << 32;
    }
    h.optionMask = mask;
    if (h.version >= 13) h.steamAppId = GameData_U32(data + 120);
    if (h.version >= 8) {
        h.windowWidth = GameData_S32(data + 60);
        h.windowHeight = GameData_S32(data + 64);
        h.infoFlags = GameData_U32(data + 68);
        h.drawWindowWidth = h.windowWidth;
        h.drawWindowHeight = h.windowHeight;
    } else {
        h.windowWidth = 800;
        h.windowHeight = 480;
        h.infoFlags = 2;
    }
    Externals_Disabled = Runner_Options.externalsDisabled || (h.infoFlags & kInfoExternalsOff) != 0 ||
                         Runner_ReturnToGame;
    if (Externals_Disabled) Constant_RemoveExternalOnly();
    h.byteCodeFormat = h.version >= 15;
    h.compatibilityLevel = 800;
    Runner_SetGameIdentity(h.gameName, (h.infoFlags & kInfoRoamingSaves) != 0);
    Console_Main->Output("InitVTLFunctions\n");
    InitVTLFunctions();
    return true;
}

bool ReadCodeTable(const uint8_t* data, uint32_t length) {
    Console_Main->Output("Code_Load()\n");
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    GameData_HasCodeChunk = true;
    GameData_CodeCount = static_cast<int32_t>(list.count);
    GameData_CodeTable = list.offsets;
    return true;
}

bool ReadStringTable(const uint8_t* data, uint32_t length) {
    Console_Main->Output("ID_STRG\n");
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t entry = GameData_ListEntry(list, i);
        if (entry != 0 && !GameData_TextValid(entry + 4)) return false;
    }
    VM_StringTable = list.offsets;
    VM_StringCount = static_cast<int32_t>(list.count);
    return true;
}

bool ReadVariables(uint8_t* data, uint32_t length) {
    Console_Main->Output("VARI_Load()\n");
    if (!VARI_Load(data, length, GameData_Base)) return false;
    GameData_VariChunk = data;
    GameData_VariWords = static_cast<int32_t>(length / 4);
    return true;
}

// ---- Data pass ------------------------------------------------------------------------------

using ChunkRead = bool (*)(uint8_t* data, uint32_t length, uint8_t* base);

// With the object model on, the standard objects are set up at once, before any other chunk.
bool ReadGen8(uint8_t* data, uint32_t length, uint8_t*) {
    if (!GEN8_Load(data, length)) return false;
    if (Object_ModelOn) JS_InitStandardObjects();
    return true;
}
// An options layout the reader does not know leaves the defaults and the pass goes on.
// The options the window reads go to its settings.
bool ReadOptions(uint8_t* data, uint32_t length, uint8_t*) {
    if (Option_Load(data, length) == OptionLoad::Damaged) return false;
    Graphics_GameSettings.altEnterFullscreen = Option_Get(kOptionAltEnter);
    return true;
}
// With the object model on, every script is also a function of the global object.
bool ReadScripts(uint8_t* data, uint32_t length, uint8_t* base) {
    if (!Script_Load(data, length, base)) return false;
    if (Object_ModelOn) JS_AddScriptFunctions();
    return true;
}
bool ReadObjects(uint8_t* data, uint32_t length, uint8_t* base) { return Object_Load(data, length, base); }
// TPAG and TXTR are read by the texture table: the page entries are remembered for TXTR,
// which makes the page textures and binds every entry to its page's texture id.
bool ReadTexturePages(uint8_t* data, uint32_t length, uint8_t* base) {
    return TPAG_Read(data, length, base, GameData_Size, &GameData_TPageList);
}
bool ReadTextures(uint8_t* data, uint32_t length, uint8_t* base) {
    return TXTR_Read(data, length, base, GameData_Size, GameData_TPageList);
}
// Sounds go to the engine the options chose; the AUDO table binds group 0's data.
bool ReadSounds(uint8_t* data, uint32_t length, uint8_t* base) {
    return Audio_NewSystem ? Audio_Load(data, length, base) : Sound_Init(data, length, base);
}
// The extension packages; the loader's own result is not a verdict on the chunk, the bound of
// the function ids is.
bool ReadExtensions(uint8_t* data, uint32_t length, uint8_t* base) {
    Extension_Load(data, length, base);
    return Extension_IdsWithinChunk();
}
// The audio groups' list; the legacy system has none.
bool ReadAudioGroups(uint8_t* data, uint32_t length, uint8_t* base) {
    return Audio_NewSystem ? AudioGroup_Load(data, length, base) : true;
}
bool ReadAudio(uint8_t* data, uint32_t length, uint8_t* base) {
    return Audio_NewSystem ? Audio_WAVs(data, length, base, GameData_Size, 0)
                           : Wave_Init(data, length, base);
}

// The chunks of the data pass and their readers: {tag, reader}, in the order the shipped
// data holds them. A null reader: the chunk is known and read elsewhere (STRG and VARI by
// the header pass), carries nothing here (DAFL, HELP, STAT), or belongs to a resource list
// whose reader takes its place in this table with its module.
struct ChunkReader {
    uint32_t tag;
    ChunkRead read;
};

const ChunkReader kChunkReaders[] = {
    {GameData_Tag("GEN8"), ReadGen8},
    {GameData_Tag("GEN7"), ReadGen8},
    {GameData_Tag("GENL"), ReadGen8},
    {GameData_Tag("OPTN"), ReadOptions},
    {GameData_Tag("EXTN"), ReadExtensions},
    {GameData_Tag("SOND"), ReadSounds},
    {GameData_Tag("AGRP"), ReadAudioGroups},
    {GameData_Tag("SPRT"), Sprite_Load},
    {GameData_Tag("BGND"), Background_Load},
    {GameData_Tag("PATH"), Path_Load},
    {GameData_Tag("SCPT"), ReadScripts},
    {GameData_Tag("SHDR"), Shader_Load},
    {GameData_Tag("FONT"), Font_Load},
    {GameData_Tag("TMLN"), TimeLine_Load},
    {GameData_Tag("OBJT"), ReadObjects},
    {GameData_Tag("ROOM"), Room_Load},
    {GameData_Tag("DAFL"), nullptr},
    {GameData_Tag("TPAG"), ReadTexturePages},
    {GameData_Tag("CODE"), CODE_Load},
    {GameData_Tag("VARI"), nullptr},
    {GameData_Tag("FUNC"), FUNC_Load},
    {GameData_Tag("STRG"), nullptr},
    {GameData_Tag("TXTR"), ReadTextures},
    {GameData_Tag("AUDO"), ReadAudio},
    {GameData_Tag("HELP"), nullptr},
    {GameData_Tag("STAT"), nullptr},
};

const ChunkReader* FindReader(uint32_t tag) {
    for (const ChunkReader& reader : kChunkReaders)
        if (reader.tag == tag) return &reader;
    return nullptr;
}

// The rooms of an earlier pass are released before the lists are emptied.
void ResetRoomGlobals() {
    Room_FreeAll();
    Room_ResetGlobals();
}

// The lists emptied before the chunks are read, in this order.
using ResetStep = void (*)();
const ResetStep kResetSteps[] = {
    Sound_ClearAll,     // legacy sounds
    Sprite_FreeAll,     // sprites
    Background_FreeAll, // backgrounds
    Path_FreeAll,       // paths
    Script_FreeAll,   // scripts
    Shader_FreeAll,   // shaders: a game without the chunk has none
    Font_Init,        // fonts
    TimeLine_Init,    // timelines
    Object_InitAll,   // objects
    ResetRoomGlobals, // rooms and the room order
    Options_Reset,    // game options
};

// The global object: as many slots as the larger of the global and instance counts.
void MakeGlobalObject() {
    const CompiledGameInfo* info = LoadGame_Info;
    if (Global_Object == nullptr && info != nullptr && info->globalCount > 0)
        Variable_GlobalCount = info->globalCount;
    if (info != nullptr && info->instanceCount > 0) Variable_InstanceCount = info->instanceCount;
    QFObjectBase_SetInstanceSlotCount(Variable_InstanceCount);
    if (Global_Object != nullptr) return;
    int32_t slots = Variable_GlobalCount > Variable_InstanceCount ? Variable_GlobalCount
                                                                  : Variable_InstanceCount;
    Global_Object = QFObjectBase_Alloc(slots, VALUE_UNSET);
    ++Variable_SlotRevision;
    Global_Object->outerScope = nullptr;
    VM_ScopeHead = Global_Object;
}

// Gives every variable link its id and every built-in slot its callable id.
void BindLinkTables() {
    const CompiledGameInfo* info = LoadGame_Info;
    if (info == nullptr) return;
    if (info->variableLinks != nullptr) Code_Variable_BindLinks(info->variableLinks);
    if (info->builtinLinks != nullptr) Function_BindSlots(info->builtinLinks);
}

// Tells the code blocks where their code is: the game's code table (compiled mode), the
// CODE entries of this block, and the side debug file's tables.
void SetCodeSources(uint8_t* block) {
    CodeSources sources;
    if (LoadGame_Info != nullptr && LoadGame_Info->codeTable != nullptr) {
        sources.compiledTable = LoadGame_Info->codeTable;
        sources.compiledCount = LoadGame_Info->codeCount;
    }
    sources.gameData = block;
    sources.codeEntries = reinterpret_cast<const uint32_t*>(GameData_CodeTable);
    sources.codeEntryCount = GameData_CodeCount;
    sources.newCodeFormat = Game_Header.byteCodeFormat;
    sources.debugData = DebugFile_Block;
    sources.debugTables = reinterpret_cast<const uint32_t*>(DebugFile_DBGI.entries);
    sources.debugTableCount = static_cast<int32_t>(DebugFile_DBGI.count);
    sources.debugSources = reinterpret_cast<const uint32_t*>(DebugFile_SCPT.entries);
    sources.debugSourceCount = static_cast<int32_t>(DebugFile_SCPT.count);
    Code_SetSources(sources);
}

// The opcode of an older-format instruction in the current numbering.
uint32_t RemapOpcode(uint32_t old) {
    if (old == 0) return 0;
    if (old == 1) return 5;
    if (old <= 16) return old + 4;
    if (old <= 22) return 21;
    if (old <= 30) return old - 1;
    return 31;
}

// Remaps one code block's instructions in place; false when an instruction or its
// operand runs past the block's byte code.
bool RemapByteCode(uint8_t* code, uint32_t length) {
    uint32_t position = 0;
    while (position < length) {
        if (length - position < 4) return false;
        uint8_t* at = code + position;
        uint32_t word = GameData_U32(at);
        uint32_t old = (word >> 24) & 0x1F;
        uint32_t opcode = RemapOpcode(old);
        uint32_t remapped = (word & ~(0x1Fu << 24)) | (opcode << 24);
        if (opcode == 21) remapped = (remapped & ~0xFF00u) | ((old - 16) << 8);
        GameData_PutU32(at, remapped);
        uint32_t step = 4;
        if (word & 0x40000000u) step += static_cast<uint32_t>(VM_TypeSize((word >> 16) & 0xF));
        if (step > length - position) return false;
        position += step;
    }
    return true;
}

// Checks a FUNC locals record: block count, per block {local count, name} and per local
// {word, name}, every name a whole text inside the block.
bool LocalsRecordValid(const uint8_t* record, uint32_t length) {
    if (length < 4) return false;
    uint32_t blocks = GameData_U32(record);
    uint32_t position = 4;
    for (uint32_t b = 0; b < blocks; ++b) {
        if (length - position < 8) return false;
        uint32_t locals = GameData_U32(record + position);
        if (!GameData_TextValid(GameData_U32(record + position + 4))) return false;
        position += 8;
        if (locals > (length - position) / 8) return false;
        for (uint32_t l = 0; l < locals; ++l, position += 8)
            if (!GameData_TextValid(GameData_U32(record + position + 4))) return false;
    }
    return true;
}

// A code entry of the CODE chunk, as the code blocks view it.
struct CodeEntryView {
    const char* name = nullptr;
    uint8_t* code = nullptr;
    int32_t length = 0;
    int32_t start = 0;  // where the interpreter starts the entry
    int32_t locals = 0; // the entry's own local count (newer format)
};

// Reads entry `i` of the CODE chunk; false when any part of it lies outside the data. An
// entry offset of 0 gives an empty view.
bool ReadCodeEntry(uint32_t i, CodeEntryView* view) {
    *view = CodeEntryView{};
    const uint32_t entry = GameData_U32(GameData_CodeTable + 4 * i);
    if (entry == 0) return true;
    const bool newer = Game_Header.byteCodeFormat;
    const uint8_t* head = GameData_At(entry, newer ? 20 : 8);
    if (head == nullptr) return false;
    const uint32_t nameRef = GameData_U32(head);
    if (!GameData_TextValid(nameRef)) return false;
    const uint32_t length = GameData_U32(head + 4);
    if (length > static_cast<uint32_t>(INT32_MAX)) return false;
    int64_t codeOffset = static_cast<int64_t>(entry) + 8;
    if (newer) {
        codeOffset = static_cast<int64_t>(entry) + 12 + GameData_S32(head + 12);
        const int32_t start = GameData_S32(head + 16);
        if (start < 0 || static_cast<uint32_t>(start) > length) return false;
        view->start = start;
        view->locals = static_cast<int32_t>(static_cast<uint32_t>(head[8]) | head[9] << 8);
    }
    if (codeOffset < 0 || codeOffset > UINT32_MAX) return false;
    uint8_t* code = GameData_At(static_cast<uint32_t>(codeOffset), length);
    if (code == nullptr) return false;
    view->name = GameData_Text(nameRef);
    view->code = code;
    view->length = static_cast<int32_t>(length);
    return true;
}

// Every entry of the CODE chunk lies inside the data (the header pass, before any code
// block views an entry).
bool CodeEntriesInside() {
    CodeEntryView view;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameData_CodeCount); ++i) {
        if (ReadCodeEntry(i, &view)) continue;
        Console_Main->Output("Damaged code entry %u\n", i);
        return false;
    }
    return true;
}

// Verifies the byte code of every CODE entry once its references are linked; the first
// entry that fails is reported with its name and the offset, and the game does not start.
// The stack each entry needs and the items its rets and exits leave go to the code blocks.
bool VerifyCodeEntries() {
    std::vector<CodeVerdict> verdicts(static_cast<size_t>(GameData_CodeCount));
    VMVerifyTables tables;
    tables.stringCount = VM_StringCount;
    tables.builtinVariableCount = BuiltinVariable_Count;
    tables.userVariableCount = std::max({Code_Variable_UserCount(), Variable_GlobalCount,
                                         Variable_InstanceCount, Variable_LocalSlots});
    tables.globalCount = Global_Object != nullptr ? Global_Object->slotCount : 0;
    tables.objectModel = Object_ModelOn;
    CodeEntryView view;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameData_CodeCount); ++i) {
        if (!ReadCodeEntry(i, &view)) {
            Console_Main->Output("Damaged code entry %u\n", i);
            return false;
        }
        if (view.code == nullptr) continue;
        tables.localSlots = std::max(Variable_LocalSlots, view.locals);
        VMVerifyResult result;
        if (!VM_VerifyCode(view.code, view.length, view.start, tables, &result)) {
            // Also on the debug console, so that it reaches the -output log.
            const std::string entry =
                view.name != nullptr ? GameData_SafeText(view.name) : std::string("<unnamed>");
            Console_Debug->Output("Bad byte code in %s at offset %d: %s\n", entry.c_str(),
                                  result.offset, result.message);
            if (g_failureReason.empty())
                g_failureReason = std::string("bad byte code in ") + entry + " at offset " +
                                  std::to_string(result.offset) + ": " + result.message;
            return false;
        }
        verdicts[i].stackNeed = result.maxStack;
        verdicts[i].leftovers = std::move(result.leftovers);
    }
    Code_SetVerdicts(std::move(verdicts));
    return true;
}

} // namespace

// ---- Checked access -------------------------------------------------------------------------

uint32_t GameData_U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t GameData_S32(const uint8_t* p) { return static_cast<int32_t>(GameData_U32(p)); }
float GameData_F32(const uint8_t* p) {
    uint32_t bits = GameData_U32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
void GameData_PutU32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint8_t* GameData_At(uint32_t offset, uint32_t length) {
    if (GameData_Base == nullptr) return nullptr;
    if (offset > GameData_Size || length > GameData_Size - offset) return nullptr;
    return GameData_Base + offset;
}

uint8_t* GameData_Items(uint32_t offset, uint64_t count, uint32_t itemBytes) {
    if (itemBytes != 0 && count > GameData_Size / itemBytes) return nullptr;
    return GameData_At(offset, static_cast<uint32_t>(count * itemBytes));
}

uint32_t GameData_OffsetOf(const uint8_t* p) { return static_cast<uint32_t>(p - GameData_Base); }

bool GameData_TextValid(uint32_t reference) {
    if (reference == 0) return true;
    if (reference < 4) return false;
    const uint8_t* lengthWord = GameData_At(reference - 4, 4);
    if (lengthWord == nullptr) return false;
    uint32_t length = GameData_U32(lengthWord);
    if (length == UINT32_MAX) return false;
    const uint8_t* text = GameData_At(reference, length + 1);
    return text != nullptr && text[length] == '\0';
}

const char* GameData_Text(uint32_t reference) {
    if (reference == 0 || !GameData_TextValid(reference)) return nullptr;
    return reinterpret_cast<const char*>(GameData_Base + reference);
}

bool GameData_ReadList(const uint8_t* data, uint32_t length, GameDataList* list) {
    if (length < 4) return false;
    uint32_t count = GameData_U32(data);
    if (count > (length - 4) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = GameData_U32(data + 4 + 4 * i);
        if (entry != 0 && GameData_At(entry, 4) == nullptr) return false;
    }
    list->count = count;
    list->offsets = data + 4;
    return true;
}

uint32_t GameData_ListEntry(const GameDataList& list, uint32_t i) {
    return GameData_U32(list.offsets + 4 * i);
}

void GameData_ResetHeader() {
    GameHeader& h = Game_Header;
    String_Free(h.configName);
    String_Free(h.gameName);
    String_Free(h.displayName);
    h = GameHeader{};
    VM_StringTable = nullptr;
    VM_StringCount = 0;
    GameData_HasCodeChunk = false;
    GameData_CodeCount = 0;
    GameData_CodeTable = nullptr;
    GameData_VariChunk = nullptr;
    GameData_VariWords = 0;
    TexturePageList_Free(&GameData_TPageList);
    g_headerFailed = false;
}

// ---- Header pass --------------------------------------------------------------------------

bool LoadGameHeader(uint8_t* block, uint32_t size) {
    GameData_ResetHeader();
    g_failureReason.clear();
    GameData_Base = block;
    GameData_Size = size;
    g_headerFailed = true;
    if (!ContainerLengthMatches(block, size)) {
        g_failureReason = "its container length does not match its size";
        return false;
    }
    bool intact = true;
    bool walked = WalkChunks(block, size, [&](uint32_t tag, uint8_t* data, uint32_t length) {
        if (length == 0 || !intact) return;
        bool read = true;
        if (tag == GameData_Tag("GEN7") || tag == GameData_Tag("GEN8") || tag == GameData_Tag("GENL"))
            read = ReadHeaderChunk(data, length);
        else if (tag == GameData_Tag("CODE")) read = ReadCodeTable(data, length);
        else if (tag == GameData_Tag("STRG")) read = ReadStringTable(data, length);
        else if (tag == GameData_Tag("VARI")) read = ReadVariables(data, length);
        if (!read) {
            ReportDamagedChunk(tag);
            intact = false;
        }
    });
    if (walked && intact && GameData_CodeTable != nullptr && !CodeEntriesInside()) intact = false;
    if (!walked && g_failureReason.empty()) g_failureReason = "it ends inside a chunk";
    g_headerFailed = !(walked && intact);
    return !g_headerFailed;
}

bool GEN8_Load(const uint8_t* header, uint32_t length) {
    GameHeader& h = Game_Header;
    if (length < 2) return false;
    h.chunk = header;
    h.chunkLength = length;
    h.version = header[1];
    if (length < HeaderLengthNeeded(h.version)) return false;
    h.gameId = GameData_S32(header + 20);
    std::memcpy(h.identifier, header + 24, sizeof(h.identifier));
    h.lastInstanceId = GameData_S32(header + 12);
    h.lastTileId = GameData_S32(header + 16);
    Room_SetLastInstanceId(h.lastInstanceId);
    Room_SetLastTileId(h.lastTileId);
    if (h.version >= 8) {
        h.windowWidth = GameData_S32(header + 60);
        h.windowHeight = GameData_S32(header + 64);
        h.infoFlags = GameData_U32(header + 68);
    }
    if (!RoomOrder_LoadFromHeader(header, length)) return false;
    Object_ModelOn = (h.infoFlags & kInfoScriptObjects) != 0;
    return true;
}

bool RoomOrder_LoadFromHeader(const uint8_t* header, uint32_t length) {
    int version = header[1];
    uint32_t at = version <= 7 ? 36 : version <= 9 ? 100 : version == 10 ? 104
                : version == 11 ? 112 : version == 12 ? 120 : version == 13 ? 124 : 128;
    if (length < at + 4) return false;
    uint32_t count = GameData_U32(header + at);
    if (count > (length - at - 4) / 4) return false;
    RoomOrder_SetLength(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) Room_Order[i] = GameData_S32(header + at + 4 + 4 * i);
    return true;
}

bool CODE_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    if (Game_Header.version >= 15) return true;
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t entry = GameData_ListEntry(list, i);
        if (entry == 0) continue;
        const uint8_t* head = GameData_At(entry, 8);
        if (head == nullptr) return false;
        uint32_t codeLength = GameData_U32(head + 4);
        uint8_t* code = GameData_At(entry + 8, codeLength);
        if (code == nullptr || !RemapByteCode(code, codeLength)) return false;
    }
    (void)base;
    return true;
}

bool VARI_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    Variable_GlobalCount = 0;
    Variable_InstanceCount = 0;
    Variable_LocalSlots = 0;
    const bool newer = Game_Header.version >= 15;
    uint32_t position = 0;
    uint32_t entrySize = 12;
    if (newer) {
        if (length < 12) return false;
        Variable_GlobalCount = GameData_S32(data);
        Variable_InstanceCount = GameData_S32(data + 4);
        if (Variable_InstanceCount == 0) Variable_InstanceCount = 2;
        Variable_LocalSlots = GameData_S32(data + 8);
        if (!SlotCountSane(Variable_GlobalCount) || !SlotCountSane(Variable_InstanceCount) ||
            !SlotCountSane(Variable_LocalSlots)) {
            Console_Main->Output("Variable counts out of range (%d, %d, %d)\n",
                                 Variable_GlobalCount, Variable_InstanceCount, Variable_LocalSlots);
            Variable_GlobalCount = Variable_InstanceCount = Variable_LocalSlots = 0;
            return false;
        }
        Code_Variable_SetCounts(Variable_GlobalCount, Variable_InstanceCount);
        Console_Main->Output("got %d global variables\n", Variable_GlobalCount);
        Console_Main->Output("got %d instance variables\n", Variable_InstanceCount);
        Console_Main->Output("got %d local variables\n", Variable_LocalSlots);
        position = 12;
        entrySize = 20;
    }
    for (; length - position >= entrySize; position += entrySize) {
        const uint8_t* entry = data + position;
        uint32_t nameRef = GameData_U32(entry);
        if (!GameData_TextValid(nameRef)) return false;
        const char* name = GameData_Text(nameRef);
        int32_t id;
        uint32_t count;
        uint32_t first;
        if (newer) {
            int32_t kind = GameData_S32(entry + 4);
            int32_t slot = GameData_S32(entry + 8);
            // -6 marks a built-in variable; any other slot numbers a user variable.
            if (slot != -6 && !SlotCountSane(slot)) {
                Console_Main->Output("Variable %s has slot %d, out of range\n", name, slot);
                return false;
            }
            id = Code_Variable_SetName(name, slot == -6 ? -6 : kind, slot);
            count = GameData_U32(entry + 12);
            first = GameData_U32(entry + 16);
        } else {
            id = Code_Variable_Find(name);
            count = GameData_U32(entry + 4);
            first = GameData_U32(entry + 8);
        }
        if (id < 0) ReportUnlinkedName("Error on load\nUnable to find variable %s\n", name);
        if (!PatchChain(first, count, id, newer ? ChainKind::Variable28 : ChainKind::Variable29))
            return false;
    }
    (void)base;
    return true;
}

bool FUNC_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    const bool newer = Game_Header.version >= 15;
    uint32_t count = length / 12;
    uint32_t position = 0;
    if (newer) {
        if (length < 4) return false;
        count = GameData_U32(data);
        if (count > (length - 4) / 12) return false;
        position = 4;
    }
    for (uint32_t i = 0; i < count; ++i, position += 12) {
        const uint8_t* entry = data + position;
        uint32_t nameRef = GameData_U32(entry);
        if (!GameData_TextValid(nameRef)) return false;
        const char* name = GameData_Text(nameRef);
        int id = -1;
        if (name == nullptr || !Function_Find(name, &id)) id = -1;
        if (id == -1) ReportUnlinkedName("Error on load\nUnable to find function %s\n", name);
        if (!PatchChain(GameData_U32(entry + 8), GameData_U32(entry + 4), id, ChainKind::Function))
            return false;
    }
    if (newer && position < length) {
        if (!LocalsRecordValid(data + position, length - position)) return false;
        Code_Variable_LoadLocals(data + position, GameData_Base);
    }
    (void)base;
    return true;
}

// ---- Data pass ------------------------------------------------------------------------------

bool GameData_ProcessChunks(uint8_t* block, uint32_t size) {
    GameData_Base = block;
    GameData_Size = size;
    TexturePageList_Free(&GameData_TPageList);
    Console_Main->Output("initialise everything!\n");
    for (ResetStep step : kResetSteps) step();
    MakeGlobalObject();
    SetCodeSources(block);

    if (!g_headerFailed) g_failureReason.clear();
    if (!ContainerLengthMatches(block, size)) {
        Console_Main->Output("Game data length does not match its size (%u)\n", size);
        if (g_failureReason.empty())
            g_failureReason = "its container length does not match its size";
        return false;
    }
    bool succeeded = !g_headerFailed;
    bool walked = WalkChunks(block, size, [&](uint32_t tag, uint8_t* data, uint32_t length) {
        TagText text(tag);
        Console_Main->Output("Process Chunk: %s   %d\n", text.text, static_cast<int32_t>(length));
        if (length == 0) return;
        const ChunkReader* reader = FindReader(tag);
        if (reader == nullptr) {
            Console_Main->Output("unknown Chunk %s:%d\n", text.text, static_cast<int32_t>(tag));
            if (g_failureReason.empty())
                g_failureReason = std::string("it holds an unknown chunk ") + text.text;
            succeeded = false;
            return;
        }
        if (reader->read != nullptr && !reader->read(data, length, block)) {
            ReportDamagedChunk(tag);
            succeeded = false;
        }
    });
    if (!walked) {
        Console_Main->Output("Game data ends inside a chunk\n");
        if (g_failureReason.empty()) g_failureReason = "it ends inside a chunk";
        succeeded = false;
    }
    BindLinkTables();
    if (Object_ModelOn) Resource_CreateNameObject();
    return succeeded;
}

bool GameData_VerifyCode() {
    return GameData_CodeTable == nullptr || VerifyCodeEntries();
}
std::string GameData_ContainerProblem(const uint8_t* block, uint32_t size) {
    if (block == nullptr || size == 0) return "the file is empty";
    bool form = size >= 4 && (std::memcmp(block, "FORM", 4) == 0 || std::memcmp(block, "MROF", 4) == 0);
    if (!form || size < kContainerHeader)
        return "it is not a game-data file (it does not begin with \"FORM\" and a length)";
    uint32_t length = GameData_U32(block + 4);
    char text[160];
    if (length > size - kContainerHeader) {
        std::snprintf(text, sizeof(text), "it is cut short (%u of %llu bytes)", size,
                      static_cast<unsigned long long>(length) + kContainerHeader);
        return text;
    }
    if (length < size - kContainerHeader) {
        std::snprintf(text, sizeof(text),
                      "it is damaged (its container length says %llu bytes, the file has %u)",
                      static_cast<unsigned long long>(length) + kContainerHeader, size);
        return text;
    }
    if (!ChunksFitTheBlock(block, size)) return "it is damaged (a chunk runs past its end)";
    bool header = false;
    WalkChunks(const_cast<uint8_t*>(block), size, [&](uint32_t tag, uint8_t*, uint32_t length) {
        if (length != 0 && (tag == GameData_Tag("GEN8") || tag == GameData_Tag("GEN7") ||
                            tag == GameData_Tag("GENL")))
            header = true;
    });
    if (!header) return "it has no header chunk (GEN8)";
    return std::string();
}

const std::string& GameData_FailureReason() { return g_failureReason; }

void GameData_Refuse(const std::string& reason) {
    if (g_failureReason.empty()) g_failureReason = reason;
}

std::string GameData_SafeText(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at != 0) {
        const unsigned char lead = *at;
        // The length of the sequence `lead` begins, and the smallest value it may encode.
        int length = 0;
        uint32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            least = 0x10000;
        }
        bool valid = length > 0;
        uint32_t value = length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
        for (int k = 1; valid && k < length; ++k) {
            if ((at[k] & 0xC0) != 0x80) valid = false;
            else value = (value << 6) | (at[k] & 0x3Fu);
        }
        if (valid && (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.append(reinterpret_cast<const char*>(at), static_cast<size_t>(length));
            at += length;
        } else if (lead >= 0x20 && lead < 0x7F) {
            out.push_back(static_cast<char>(lead));
            ++at;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", lead);
            out += escaped;
            ++at;
        }
    }
    return out;
}
