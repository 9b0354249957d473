// Start-up, end of a game run and shutdown, in the runner's order, and the splash.
#include "Linux/Linux_Main.h"
#include "Variable/Variable_External.h"

#include "Graphics/Graphics_Draw.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_Constant.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Overlay.h"
#include "Debug/Debug_Profiler.h"
#include "Debug/Debug_Remote.h"
#include "Function/Function_Achievement.h"
#include "Function/Function_File.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics/Graphics_BuiltinImages.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics/Graphics_VertexFormat.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Table.h"
#include "IO/IO_Input.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Shell.h"
#include "Networking/Net_Main.h"
#include "Linux/Linux_CommandLine.h"
#include "Motion/Motion_Grid.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Option/Option_Main.h"
#include "Particle/Particle_Main.h"
#include "Physics/Physics_Fixture.h"
#include "Physics/Physics_Joint.h"
#include "Background/Background_Main.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_VertexBuffer.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Sound/Sound_Main.h"
#include "Run/Run_Main.h"
#include "Run/Run_Stages.h"
#include "Run/Run_Step.h"
#include "Run/Run_Timing.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "Script/Script_Main.h"
#include "Steam/Steam_Main.h"
#include "Support/Support_File.h"
#include "Support/Support_Highscore.h"
#include "Variable/Variable_BuiltIn.h"

#include <string>

namespace {

constexpr int kSplashFrames = 5;

// The splash image's file data and texture, and the frames drawn.
uint8_t* g_splashData = nullptr;
int32_t g_splashSize = 0;
// Minus one means there is no texture, which Splash_Draw tests for before it looks up the table
// entry.
int32_t g_splashTexture = -1;
// Set before the file is read, so an image that cannot be read or decoded is tried once and not
// again on each splash frame.
bool g_splashTried = false;
// Counts the frames that got as far as the quad; a call that returns early for a missing image or
// an empty window leaves it unchanged.
int g_splashFrames = 0;

// The header's window size and caption for the window and device.
void ApplyHeaderToGraphics() {
    // Window_Create takes its size from these settings, so they are filled after LoadGameHeader
    // and before the window is made.
    Graphics_GameSettings.windowWidth = Game_Header.windowWidth;
    Graphics_GameSettings.windowHeight = Game_Header.windowHeight;
    Graphics_GameSettings.infoFlags = Game_Header.infoFlags;
    // A header without a name gives an empty caption instead of passing on a null pointer.
    Graphics_GameSettings.displayName =
        Game_Header.displayName != nullptr ? Game_Header.displayName : "";
}

// Draws the splash frames back to back with texture interpolation on, because the image is
// normally scaled to the window. The setting found on entry is put back afterwards, so the game
// starts with its own.
void ShowSplash() {
    bool interpolation = Texture_GetInterpolation();
    Texture_SetInterpolation(true);
    for (int i = 0; i < kSplashFrames; ++i) {
        Start_Frame();
        // Opaque black, which stays visible as the bars beside or above and below the letterboxed
        // image.
        Graphics_Clear(0xFF000000u, 1.0f, 0, 1);
        Splash_Draw(i);
        End_Frame(true);
        Run_PumpMessages();
    }
    Texture_SetInterpolation(interpolation);
    // The negative frame releases the file's bytes; nothing reads them once the texture has been
    // made.
    Splash_Draw(-1);
}

} // namespace

bool Runner_InitSubsystems() {
    RunnerImages_InitOwn();
    Timing_Init();
    // The same pump is given to the timing, error and shell layers, so each of them can drain the
    // window queue through its own hook.
    Timing_SetPump(Run_PumpMessages);
    ErrorContext_Hooks.pumpMessages = Run_PumpMessages;
    Shell_PumpMessages = Run_PumpMessages;
    CRC_InitTable();
    IO_Clear();
    TempDirectory_Init();
    Draw_InitPrimitives();
    Particle_Reset();
    Constant_InitAll();
    Window_ClearAllViewMappings();
    Run_InitCaptions();
    BuiltinVariables_Init();
    Path_FreeAll();
    Run_ClearPendingChanges();
    Stages_InstallAsyncService();
    Stage_JoystickPresence = 0x10000;
    Run_PumpMessages();
    // No step above reports a failure here, so the result is always true.
    return true;
}

bool Runner_StartUp() {
    Runner_PrintBanner();
    // Comes before the header pass, which reads the loaded data through LoadGame_Block and
    // LoadGame_Size.
    RunnerLoadGame();
    LoadSave_Init();
    // The flag decides, not the value, so a margin of 0 given for this run still replaces the
    // game's own option.
    Timing_SleepMargin = Runner_Options.hasSleepMargin ? Runner_Options.sleepMargin : Option_SleepMargin;
    Console_Main->Output("Get Resolution\n");
    LoadGameHeader(LoadGame_Block, LoadGame_Size);
    // The header names the game, and with it the save area and the cache folder.
    LoadSave_RemoveLeftTemporaries();
    ApplyHeaderToGraphics();
    Console_Main->Output("Create Window\n");
    Window_Create(Graphics_GameSettings.windowWidth, Graphics_GameSettings.windowHeight);
    Console_Main->Output("Init Graphics\n");
    Graphics_RenderInit();
    Graphics_TextureInit();
    Graphics_SurfaceInit();
    Shader_Init();
    VertexBuffer_Init();
    // The hooks and the overlay callbacks are in place before Runner_InitGraphics, so anything it
    // triggers through them already finds its handler.
    Sprite_InstallGraphicsHooks();
    Background_InstallGraphicsHooks();
    Text_InstallHooks();
    Graphics_Platform.overlayBeginFrame = TimingBar_StartFrame;
    Graphics_Platform.overlayDraw = DebugOverlay_Draw;
    Graphics_Platform.profilerBegin = Profiler_BeginNamed;
    Graphics_Platform.profilerEnd = Profiler_EndNamed;
    // Leaving here skips input, the virtual machine and PrepareGame; the window created above
    // still exists and is left to Runner_Shutdown.
    if (!Runner_InitGraphics()) return false;
    DebugOverlay_Init();
    Console_Main->Output("IO Init\n");
    IO_Init();
    Console_Main->Output("Process Messages\n");
    Run_PumpMessages();
    Console_Main->Output("Splash!\n");
    // Splash_Draw looks for the file too, but without the test here a game that has no splash
    // would still show five black frames.
    if (!Runner_Options.headless && Splash_IsShown()) ShowSplash();
    Console_Main->Output("Start Frame\n");
    // Opens a new frame after the splash loop has closed its own; this function does not end it
    // before calling PrepareGame.
    Start_Frame();
    // The particle shapes' textures are made at their first draw.
    Console_Main->Output("Part Create Textures\n");
    Console_Main->Output("Debug Init Remote Interface\n");
    Debug_InitRemoteInterface();
    Console_Main->Output("VM Init\n");
    VM_Init();
    Console_Main->Output("Create Score Form\n");
    Highscore_Startup();
    Console_Main->Output("Create Load Form\n");
    Console_Main->Output("Create Error Form\n");
    Console_Main->Output("Do The Work\n");
    return PrepareGame();
}

// Ends only the input and sound systems and writes out the profiler's results; the game's
// resources stay until Runner_Shutdown.
void Runner_EndSession() {
    IO_End();
    Profiler::DumpAtEnd();
    Sound_EndSystem();
}

// The order follows dependencies: services and connections first, then instances and objects, then
// resources that hold textures or buffers, then the texture table, and the device and window near
// the end. Moving a resource below GR_D3D_Shutdown would make it give back device objects when the
// device is gone.
void Runner_Shutdown() {
    Debug_StopServer();
    Steam_Shutdown();
    Achievement_ServiceShutdown();
    Net_CloseAll();
    Highscore_SaveAtExit();
    Constant_FreeAll();
    Function_FreeAll();
    MotionGrid_FreeAll();
    Room_FreeAll();
    // Instances go before Object_FreeAll, while the object definitions they were made from still
    // exist.
    Instance_DeleteAll();
    Object_FreeDestroyedInstances();
    PhysicsFixture_DeleteAll();
    PhysicsJoint_ClearTable();
    Room_FreePersistentCarry();
    Object_FreeAll();
    ObjectLists_Free();
    Sprite_Shutdown();
    TempDirectory_Delete();
    VertexFormat_FreeAll();
    Model3D_DestroyAll(); // models hold device vertex buffers
    FrameStats_Print();
    Background_Shutdown();
    // Fonts and the text state give their textures back before the texture table goes.
    Font_Shutdown();
    Text_Shutdown();
    Font_StopRasteriser();
    TextureTable_Shutdown();
    Script_Clear();
    DLLFunctionArray_SetLength(0); // the external-function records and their libraries
    BuiltinVariables_FreeAll();
    File_CloseAll();
    TimeLine_Shutdown();
    GameData_Free();
    Sound_ClearAll();
    Profiler::Free();
    Particle_Shutdown();
    GR_D3D_Shutdown();
    // The window outlives the device that draws into it. Clearing the flag keeps a second shutdown
    // from destroying the window again.
    if (MainWindow.exists) Window_Destroy();
    MainWindow.exists = false;
    VM_Shutdown();
}

// ---- Splash --------------------------------------------------------------------------------

bool Splash_IsShown() {
    return LoadSave_FileExists("splash.png");
}

int Splash_FramesDrawn() {
    return g_splashFrames;
}

void Splash_Letterbox(float windowWidth, float windowHeight, float imageWidth, float imageHeight,
                      float out[4]) {
    // The whole window is the answer when the shapes match, and also when a height of zero would
    // make the ratios below impossible.
    out[0] = 0;
    out[1] = 0;
    out[2] = 1;
    out[3] = 1;
    if (windowHeight <= 0 || imageHeight <= 0) return;
    float window = windowWidth / windowHeight;
    float image = imageWidth / imageHeight;
    // The window is wider than the image, so the bars go left and right. A 1600 x 800 window with
    // an 800 x 800 image has ratios 2 and 1: a is 0.25 and the quad runs from 0.25 to 0.75.
    if (window > image) {
        float a = (1 - image / window) * 0.5f;
        out[0] = a;
        out[2] = 1 - a;
    } else if (window < image) {
        // The opposite case, with bars above and below: an 800 x 800 window and a 1600 x 800 image
        // give b = 0.25.
        float b = (1 - window / image) * 0.5f;
        out[1] = b;
        out[3] = 1 - b;
    }
}

void Splash_Draw(int frame) {
    if (frame < 0) {
        // Only the file's bytes are freed; the texture handle is kept.
        MemoryManager::Free(g_splashData);
        g_splashData = nullptr;
        g_splashSize = 0;
        return;
    }
    if (!Splash_IsShown()) return;
    if (!g_splashTried) {
        g_splashTried = true;
        g_splashData = LoadSave_ReadFile("splash.png", &g_splashSize);
        if (g_splashData != nullptr)
            g_splashTexture = Texture_CreateFromImage(g_splashData, static_cast<uint32_t>(g_splashSize), 0, false);
    }
    // An image that could not be read or made into a texture is skipped.
    const TextureEntry* entry =
        g_splashTexture >= 0 ? TextureTable_Entry(g_splashTexture) : nullptr;
    if (entry == nullptr) return;
    // The image letterboxed into the whole window: an orthographic projection of W by -H
    // centred on the window, one opaque white quad at depth 1.
    float w = static_cast<float>(Window_GetWidth()), h = static_cast<float>(Window_GetHeight());
    if (w <= 0 || h <= 0) return;
    float box[4];
    Splash_Letterbox(w, h, entry->width, entry->height, box);
    Graphics_SetViewport(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
    float identity[16], projection[16];
    Matrix_Identity(identity);
    Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
    Graphics_SetMatrix(kMatrixView, identity);
    Graphics_SetMatrix(kMatrixWorld, identity);
    Graphics_SetMatrix(kMatrixProjection, projection);
    auto* v = static_cast<PrimitiveVertex*>(
        Graphics_AllocVerts(kPrimTriangleFan, entry->record, 24, 4));
    if (v != nullptr) {
        // Fractions become coordinates around the window's centre: with w = 1600 and box[0] =
        // 0.25, left is -400 and right is 400.
        float left = w * (box[0] - 0.5f), right = w * (box[2] - 0.5f);
        float top = h * (box[1] - 0.5f), bottom = h * (box[3] - 0.5f);
        // The device texture may be larger than the image: the image's share of it.
        float u = Texture_GetUVWidth(g_splashTexture), t = Texture_GetUVHeight(g_splashTexture);
        // The corners go round the quad from the top left, so the fan forms two triangles that
        // cover it without crossing.
        v[0] = PrimitiveVertex{left, top, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        v[1] = PrimitiveVertex{right, top, 1.0f, 0xFFFFFFFFu, u, 0.0f};
        v[2] = PrimitiveVertex{right, bottom, 1.0f, 0xFFFFFFFFu, u, t};
        v[3] = PrimitiveVertex{left, bottom, 1.0f, 0xFFFFFFFFu, 0.0f, t};
        // Flushed at once, so the quad is drawn while the matrices and viewport set above still
        // apply.
        GraphicsFlush();
    }
    ++g_splashFrames;
}
