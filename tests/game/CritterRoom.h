// A room for the dog, the hanging spider, the Himehorn, the tomato and its pollen: a floor
// whose top is y 200 from x 0 to 640, the dog's palettes, the test's sentences in the game's
// table, and the sparkles, poison clouds and speech boxes as inert markers (a test reads what
// was made, and where, with what values).
#pragma once

#include "FoeRoomGame.h"
#include "LocalBoxes.h"
#include "SentenceStandIn.h"

#include <string>
#include <vector>

class CritterRoom : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oBellFx, oEnemyPoison, oDialog});
        PlacePalettes("oCritterPalettes", {dog_palettes});
        // The sentences and the dialogue queue, as the controller's start-up makes them.
        const int32_t words = AddObject("oCritterWords", [](CInstance* self, CInstance* other) {
            LoadSentences();
            sys_dialog_queue(vtl::global) = vtl::ds_queue_create(self, other);
        });
        Place(words, 0, 0);
        for (const char* key : {"spider_dia01", "himehorn_dia01", "himehorn_dia02"})
            Sentences()[key] = std::string("<") + key + ">";
    }
    void TearDown() override { Sentences().clear(); }

    // A fresh room and game, as SetUp left them (for tables of whole runs).
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        attackSprites.clear();
        lines = LocalBoxWatch();
        CritterRoom::SetUp();
    }
    void Floor(int32_t from = 0, int32_t to = 640) {
        for (int32_t at = from; at < to; at += 16)
            Solid(at, 200);
    }
    // An instance placed now whose create event runs `code` (before anything placed later).
    void Before(const std::string& name, RunnerHarness::Code code) {
        Place(AddObject(name, std::move(code)), 0, 0);
    }
    // Some other speech box, already showing (not one of the local lines).
    void OtherBox() {
        PlaceWith(oDialog, 10, 10, [](CInstance* self, CInstance*) { dlocal(self) = 0; });
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    CInstance* One(int32_t object) const { return h.Instances(object).at(0); }

    // The speech boxes that appeared since the last look.
    std::vector<LocalBox> NewLines() { return lines.Look(h); }
    LocalBoxWatch lines;
    static inline const vtl::Var dlocal{"dlocal"}, sys_dialog_queue{"sys_dialog_queue"};
};
