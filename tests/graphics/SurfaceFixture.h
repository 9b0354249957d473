// The draw fixture with surfaces installed and the surface, screen and texture built-ins
// registered; the application surface starts out absent.
#pragma once

#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Function/Function_Surface.h"
#include "Function/Function_Texture.h"
#include "Graphics/Graphics_Surface.h"

class SurfaceTest : public DrawTest {
  protected:
    void SetUp() override {
        Graphics_SurfaceInit();
        DrawTest::SetUp();
        Graphics_SurfaceInit();
        RegisterOnce();
        Surface_ApplicationId = kNoApplicationSurface;
        Surface_ApplicationWidth = Surface_ApplicationHeight = -1;
        Surface_ApplicationResizePending = false;
        Surface_GuiProjection = nullptr;
    }
    void TearDown() override {
        Surface_FreeAll();
        DrawTest::TearDown();
    }
    static void RegisterOnce() {
        int index = -1;
        if (Function_Find("surface_create", &index)) return;
        InitScreenFunctions();
        InitTextureFunctions();
        InitTextureFunctions_CornerId();
        InitSurfaceFunctions();
    }
};
