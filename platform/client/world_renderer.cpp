#include "platform/client/world_renderer.h"

namespace client {

struct WorldRenderer::Impl {};

WorldRenderer::WorldRenderer() : impl_(std::make_unique<Impl>()) {}
WorldRenderer::~WorldRenderer() = default;

bool WorldRenderer::init(std::string* /*error*/) { return true; }

bool WorldRenderer::has_world(engine::World& /*world*/) const { return false; }

void WorldRenderer::draw(engine::World& /*world*/, int /*viewport_width*/, int /*viewport_height*/) {}

}  // namespace client
