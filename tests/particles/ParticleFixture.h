// A clean particle engine with a fixed seed, console lines kept, error reports kept instead
// of shown, and an optional running room for the effects' room speed and size.
#pragma once

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Particle/Particle_Effect.h"
#include "Particle/Particle_Main.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Support/Support_Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Particle_Reset();
        Random_SetSeed(12345);
        savedConsole = Console_Main;
        console = std::make_unique<TErrStreamConsole>();
        Console_Main = console.get();
        Error_ShowDialogs = false;
        ClearErrors();
    }
    void TearDown() override {
        Particle_Reset();
        Console_Main = savedConsole;
        ClearErrors();
        Error_ShowDialogs = true;
        Run_Room = nullptr;
        Run_Fps = 0;
    }
    static void ClearErrors() {
        Error_Abort = Error_Occurred = false;
        Error_Last = RefString_ReleasePtr(Error_Last);
    }
    std::string ConsoleText() const { return console->Text(); }
    static std::string LastError() {
        return Error_Last != nullptr && Error_Last->text != nullptr ? Error_Last->text : "";
    }
    // A running room of the given speed and size, with `fps` frames counted.
    void UseRoom(int32_t speed, int32_t fps, int32_t width = 640, int32_t height = 480) {
        room.speed = speed;
        room.width = width;
        room.height = height;
        Run_Room = &room;
        Run_Fps = fps;
    }
    // A type with one colour, the given life and nothing random.
    static int32_t PlainType(int32_t life) {
        int32_t t = Particle_TypeCreate();
        ParticleType_SetLife(t, life, life);
        return t;
    }

    tagIConsole* savedConsole = nullptr;
    std::unique_ptr<TErrStreamConsole> console;
    CRoom room;
};
