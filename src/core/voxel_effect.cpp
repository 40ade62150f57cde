// The voxel screen's next burst effect, found among the children of its holder.
#include "core/global_values.h"
#include "platform/core/object.h"
#include "platform/render/particles.h"

pg::ParticleSystem* GlobalValues::requiredVoxelEffect() {
    if (!voxelEffectsParent) return nullptr;
    pg::GameObject* child = voxelEffectsParent->child(voxelEffectIdentifier);
    return child ? child->getComponent<pg::ParticleSystem>() : nullptr;
}
