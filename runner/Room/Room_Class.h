// The running room as instances need it: the least form of the room record (the room
// module completes it with backgrounds, views, tiles, layers and creation code) and the
// room operations that create, order, activate and remove instances.
#pragma once

#include "Object/Object_Instance.h"

#include <cstdint>

class CPhysicsWorld;

class CRoom {
  public:
    CRoom() = default;
    // Deletes the room's instances (Free).
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // Makes an instance of `objectIndex` at (x, y) with the next instance id: joins its
    // object's lists, builds its physics body, and enters the active list by depth and the
    // instance-id hash. No event runs.
    CInstance* AddInstance(float x, float y, int32_t objectIndex);
    // Removes every marked instance from the room's lists and the pending lists; each
    // leaves its objects' lists and the instance-id hash and is deleted.
    void RemoveMarkedInstances();
    // Moves active instances whose deactivated flag is set to the deactivated list (leaving
    // their objects' lists) and deactivated ones whose flag is clear back by depth
    // (rejoining their objects' lists).
    void ApplyActivationChanges();
    // Deletes every instance of the active (deactivated) list, each first leaving the
    // instance-id hash; the list is left empty.
    void DeleteActiveInstances();
    void DeleteDeactivatedInstances();
    // Releases the room: its physics world and its instances.
    void Free();

    char* caption = nullptr; // tracked, may be null
    int32_t speed = 30;      // frames per second; 0 or less counts as 1
    int32_t width = 1024;
    int32_t height = 768;
    bool persistent = false;
    CPhysicsWorld* physicsWorld = nullptr; // owned; null when the room has none
    InstanceList active;                   // sorted by depth
    InstanceList deactivated;
};

// The current room (null outside a room). Owned by the run loop.
extern CRoom* Run_Room;
