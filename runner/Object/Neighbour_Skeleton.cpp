#include "Object/Neighbour_Skeleton.h"

#include "Platform/MemoryManager.h"

#include <new>

SkeletonInstance* SkeletonInstance_Create(const SkeletonData* data) {
    void* block = MemoryManager::Alloc(sizeof(SkeletonInstance), __FILE__, __LINE__, true);
    auto* skeleton = new (block) SkeletonInstance;
    skeleton->data = data;
    skeleton->duration = data != nullptr ? data->duration : 0;
    return skeleton;
}

SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* source) {
    void* block = MemoryManager::Alloc(sizeof(SkeletonInstance), __FILE__, __LINE__, false);
    return new (block) SkeletonInstance(*source);
}

void SkeletonInstance_Free(SkeletonInstance* skeleton) {
    MemoryManager::Free(skeleton);
}
