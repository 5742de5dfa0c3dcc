#pragma once

#include "platform/client/canvas_frame.h"

namespace client {

// The stand-ins' own screens on top of the scene, as their state says: the
// banner strip, an ad or video on screen (a full-screen card with its
// countdown and close button), the store's confirmation dialog, and the
// notice of a failed save. The player's answers are hit regions that the
// window hands back to the stand-ins' control faces.
void describe_overlays(engine::World& world, CanvasFrame& frame, const FrameOptions& options);

}  // namespace client
