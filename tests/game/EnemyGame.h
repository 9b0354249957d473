// A test room for the enemy scripts. The enemy parent's events are the game's own (its
// create also hands each enemy to the test's hooks). Test enemies are children of it with
// a 16 x 16 mask whose origin is the middle of the bottom edge (at (100, 200) the box covers
// 92 .. 107 and 184 .. 199). A player stand-in carries four attack sprites with their
// hit-stop lengths, and a set-up instance (placed first) gives the globals the scripts read.
// The player's boxes and arrows keep only the create events a test gives them, unless the
// test sets `ownBoxes` and so plays them with the game's own events.
#pragma once

#include "PlayerFrameEvents.h"

#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "kit/KitGameFixture.h"

#include <functional>
#include <string>
#include <vector>

class EnemyGame : public KitGame {
  public:
    // Hit-stop lengths of the player stand-in's four attacks.
    static constexpr double kFreeze1 = 3, kFreeze2 = 5, kFreeze3 = 7, kFreezeAir = 9;
    // Item ids the scripts look for.
    static constexpr double kPoisonArrow = 11, kPoisonArrow2 = 12, kArsonist = 13, kStarCharm = 14,
                            kHealthDrain = 15, kBranch = 16, kPhaserArrow = 17, kBloodArrow = 18,
                            kFastArrow = 19, kSachet = 20;

  protected:
    using Hook = std::function<void(CInstance* self, CInstance* other)>;

    void SetUp() override {
        KitGame::SetUp();
        // StartOver() sets up again: nothing of the last game's may be kept.
        enemies.clear();
        players.clear();
        attackSprites.clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        ScriptCalls().clear();
        enemySprite = AddSprite("sEnemyTest", 16, 16, 8, 16);
        for (int32_t i = 0; i < 4; ++i)
            attackSprites.push_back(AddSprite("sAttackTest" + std::to_string(i), 16, 16, 8, 16));
        idleSprite = AddSprite("sIdleTest", 16, 16, 8, 16);

        // The parent's own create, then the test's hooks.
        h.AddCode(game, "vtl_Object_oEnemy_Create_0",
                  [this](CInstance* self, CInstance* other) { EnemyCreate(self, other); });
        h.AddCode(game, "vtl_Object_oPlayer_Create_0", [this](CInstance* self, CInstance*) {
            players.push_back(self);
            sprite_index(self) =
                playerShows < 0 ? idleSprite : attackSprites[static_cast<size_t>(playerShows)];
            sPlayerAttack1(self) = attackSprites[0];
            sPlayerAttack2(self) = attackSprites[1];
            sPlayerAttack3(self) = attackSprites[2];
            sPlayerAttackAir(self) = attackSprites[3];
            ff1_v(self) = kFreeze1;
            ff2_v(self) = kFreeze2;
            ff3_v(self) = kFreeze3;
            ffa_v(self) = kFreezeAir;
            sPlayerIdle(self) = idleSprite;
            curse(self) = 0;
            facing(self) = 1; // as the player's own create event leaves it
        });
        const int32_t world =
            AddObject("oEnemyTestWorld", [this](CInstance* self, CInstance* other) {
                SetGlobals();
                // As the controller's start-up: the leaves a hit sheds and the bones a skeleton
                // throws draw through it.
                StartPalettes(self, other, {});
            });
        Place(world, 0, 0);
    }

    // A test enemy: a child of the enemy parent that keeps the parent's events; `setup` runs
    // at the end of the parent's create event (the same for every instance of the object).
    int32_t AddEnemy(const std::string& name = "oEnemyTest", int32_t parent = oEnemy) {
        const int32_t object = static_cast<int32_t>(game.objects.size());
        qfpack::Object enemy;
        enemy.name = name;
        enemy.spriteWord = static_cast<uint32_t>(enemySprite);
        enemy.parent = parent;
        game.objects.push_back(enemy);
        return object;
    }
    // Runs the enemy parent's create and step for a game object of the manifest (its own
    // create and step entries replaced).
    void UseEnemyEvents(const std::string& object) {
        h.AddCode(game, "vtl_Object_" + object + "_Create_0",
                  [this](CInstance* self, CInstance* other) { EnemyCreate(self, other); });
        h.AddCode(game, "vtl_Object_" + object + "_Step_0", &vtl_Object_oEnemy_Step_0);
    }
    // An attacker under `parent` showing `sprite`; `setup` is its create event.
    int32_t AddAttacker(const std::string& name, int32_t parent, int32_t sprite, Hook setup) {
        const int32_t object = AddObject(name, std::move(setup), nullptr, sprite);
        game.objects[static_cast<size_t>(object)].parent = parent;
        return object;
    }
    // The player's hit box as a plain blow under `name`, showing `sprite`: type 0, 1 damage,
    // facing right, no shake, `boxHp` hit points; `also` runs at the end of its create.
    int32_t AddBlow(const std::string& name, int32_t sprite, double boxHp = 0,
                    std::function<void(CInstance* self)> also = nullptr) {
        return AddAttacker(name, oPlayerDamage, sprite, [boxHp, also](CInstance* self, CInstance*) {
            type(self) = 0;
            dmg(self) = 1;
            facing(self) = 1;
            shake(self) = 0;
            hp(self) = boxHp;
            shake_freeze(self) = 0;
            if (also) also(self);
        });
    }
    // The palette system as the controller's start-up sets it up, with `palettes` added (for
    // the create event of a test's set-up instance), and the leaves' and the bones' palettes,
    // through which the leaves of a hit and the bones of a skeleton draw.
    static void StartPalettes(CInstance* self, CInstance* other,
                              const std::vector<int32_t>& palettes) {
        vtl::Call(vtl_Script_pal_swap_init_system, self, other);
        for (int32_t palette : palettes)
            vtl::Call(vtl_Script_pal_swap_add_palette, self, other, palette);
        vtl::Call(vtl_Script_pal_swap_add_palette, self, other, jumpleaf_palettes);
        vtl::Call(vtl_Script_pal_swap_add_palette, self, other, skeleton_palettes);
    }
    // An instance placed now that only sets up the palette system with `palettes`.
    void PlacePalettes(const std::string& name, std::vector<int32_t> palettes) {
        const int32_t object = AddObject(name, [palettes](CInstance* self, CInstance* other) {
            StartPalettes(self, other, palettes);
        });
        Place(object, 0, 0);
    }
    // The player's projectile with `setup` as its create event (it stays where it is placed).
    void ProjectileCreate(Hook setup) {
        projectileCreate = true;
        h.AddCode(game, "vtl_Object_oPlayerProjectile_Create_0", std::move(setup));
    }
    bool Start() {
        LeaveOutPlayerFrame(game);
        if (!ownBoxes) LeaveOutBoxEvents();
        return Boot();
    }
    // The hit box and the arrow keep only a create event the test gave.
    void LeaveOutBoxEvents() {
        for (int32_t object : {oPlayerDamage, oPlayerProjectile}) {
            const bool keepCreate = object == oPlayerProjectile && projectileCreate;
            std::erase_if(game.objects[static_cast<size_t>(object)].events,
                          [keepCreate](const qfpack::Event& e) {
                              return !(keepCreate && e.type == 0 && e.subtype == 0);
                          });
        }
    }

    // Ids of the instances of an object, in list order.
    std::vector<CInstance*> Of(int32_t object) const { return h.Instances(object); }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    // Occurrences of `text` in the debug console.
    size_t Printed(const std::string& text) const {
        size_t count = 0;
        const std::string& all = h.DebugText();
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }
    size_t Played(double sound) const {
        size_t count = 0;
        for (double played : SoundsPlayed())
            count += played == sound ? 1 : 0;
        return count;
    }

    // Enemy parent's values, then the test's own.
    std::function<void(CInstance* self)> enemySetup;
    std::vector<CInstance*> enemies, players;
    // Items worn (ids above), at most five.
    std::vector<double> equipped;
    // The attack the player stand-in shows (0 .. 3), or -1 for its idle sprite.
    int32_t playerShows = -1;
    // The player's hit points (of 100) at the start.
    double playerHp = 50;
    // The game's own events for the player's hit boxes and arrows.
    bool ownBoxes = false;
    bool projectileCreate = false;
    int32_t enemySprite = -1, idleSprite = -1;
    std::vector<int32_t> attackSprites;

  public:
    static inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, sprite_index{"sprite_index"},
        image_index{"image_index"}, visible{"visible"}, bbox_left{"bbox_left"},
        bbox_right{"bbox_right"}, bbox_top{"bbox_top"}, bbox_bottom{"bbox_bottom"};
    static inline const vtl::Var freeze{"freeze"}, hurt{"hurt"}, hit{"hit"}, killcount{"killcount"},
        spr_hurt{"spr_hurt"}, facing{"facing"}, can_recv_dmg{"can_recv_dmg"},
        can_ignore_dmg{"can_ignore_dmg"}, can_recv_arrow_dmg{"can_recv_arrow_dmg"},
        can_ignore_arrow_dmg{"can_ignore_arrow_dmg"}, can_die{"can_die"}, maxhp{"maxhp"}, hp{"hp"},
        dmg{"dmg"}, steps_freeze{"steps_freeze"}, steps_hurt{"steps_hurt"},
        knockback_x{"knockback_x"}, knockback_y{"knockback_y"}, money_min{"money_min"},
        money_max{"money_max"}, hits{"hits"}, hits_timer{"hits_timer"},
        hits_lock_timer{"hits_lock_timer"}, x_vel{"x_vel"}, y_vel{"y_vel"};
    static inline const vtl::Var type{"type"}, phase{"phase"}, shake{"shake"},
        shake_freeze{"shake_freeze"}, enemy_id_list{"enemy_id_list"};
    static inline const vtl::Var sPlayerAttack1{"sPlayerAttack1"}, sPlayerAttack2{"sPlayerAttack2"},
        sPlayerAttack3{"sPlayerAttack3"}, sPlayerAttackAir{"sPlayerAttackAir"}, ff1_v{"ff1_v"},
        ff2_v{"ff2_v"}, ff3_v{"ff3_v"}, ffa_v{"ffa_v"}, sPlayerIdle{"sPlayerIdle"}, curse{"curse"};
    static inline const vtl::Var sys_freeze{"sys_freeze"}, sys_screen_shake{"sys_screen_shake"},
        screenshake_settings{"screenshake_settings"}, sys_equip{"sys_equip"},
        player_hp{"player_hp"}, player_maxhp{"player_maxhp"}, item_poisonarrow{"item_poisonarrow"},
        item_poisonarrow2{"item_poisonarrow2"}, item_arsonist{"item_arsonist"},
        item_star_charm{"item_star_charm"}, item_healthdrain{"item_healthdrain"},
        item_branch{"item_branch"}, item_phaserarrow{"item_phaserarrow"},
        item_bloodarrow{"item_bloodarrow"}, item_fastarrow{"item_fastarrow"},
        item_sachet{"item_sachet"}, world_gravity{"world_gravity"},
        world_gravity_max{"world_gravity_max"};

  protected:
    void EnemyCreate(CInstance* self, CInstance* other) {
        vtl_Object_oEnemy_Create_0(self, other);
        enemies.push_back(self);
        if (enemySetup) enemySetup(self);
    }
    void SetGlobals() {
        using vtl::global;
        sys_freeze(global) = 0;
        sys_screen_shake(global) = 0;
        screenshake_settings(global) = 1;
        for (int32_t slot = 0; slot < 5; ++slot)
            sys_equip(global)[slot] = slot < static_cast<int32_t>(equipped.size())
                                          ? equipped[static_cast<size_t>(slot)]
                                          : -1;
        item_poisonarrow(global) = kPoisonArrow;
        item_poisonarrow2(global) = kPoisonArrow2;
        item_arsonist(global) = kArsonist;
        item_star_charm(global) = kStarCharm;
        item_healthdrain(global) = kHealthDrain;
        item_branch(global) = kBranch;
        item_phaserarrow(global) = kPhaserArrow;
        item_bloodarrow(global) = kBloodArrow;
        item_fastarrow(global) = kFastArrow;
        item_sachet(global) = kSachet;
        player_hp(global) = playerHp;
        player_maxhp(global) = 100;
        // The controller's gravity: the coins of a death fall by it.
        world_gravity(global) = 0.15;
        world_gravity_max(global) = 5.5;
        vtl::event[13] = 0;
        vtl::event[73] = 0;
        vtl::event[78] = 0;
    }
};
