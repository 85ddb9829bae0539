#pragma once
// Everything of the render model in one include.

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/primitives.h"
#include "platform/render/render_assets.h"
#include "platform/render/renderer.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/render/view_math.h"
