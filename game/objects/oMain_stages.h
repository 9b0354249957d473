// The stages of the controller's step that live in files of their own: the camera with
// the screen fade (game/scripts/camera.cpp) and the in-game menus with the map overlay
// (game/scripts/pause_screen.cpp). Both run with the controller as self.
#pragma once

class CInstance;

void MainCameraStage(CInstance* self, CInstance* other);
void MainMenuStage(CInstance* self, CInstance* other);
