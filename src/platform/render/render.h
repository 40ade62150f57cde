// The whole rendering model in one include: what screens and the drawing backend use.
#pragma once

#include "platform/render/animator.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/number_grid.h"
#include "platform/render/particles.h"
#include "platform/render/physics.h"
#include "platform/render/pointer_hooks.h"
#include "platform/render/render_registry.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
