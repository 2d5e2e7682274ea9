// The scene tree as JSON, for scripts ("dump FILE") and for tests that look at a whole scene.
//
// Shape:
//   { "scene": "Main", "frame": 120, "objects": [ OBJECT, ... ] }
// OBJECT:
//   { "name": "...", "tag": "...", "active": true, "activeInHierarchy": true,
//     "position": [x, y, z],            world units
//     "rect": [x, y, w, h],              only for an object with a widget: where it sits on the 720 x 1280
//                                         canvas (y down), as CanvasRect gives it
//     "components": ["Button", ...],     class names, in the object's order
//     "text": "...",                      only for an input field (its text) or a text widget
//     "image": "...",                     only for an image widget (its sprite) or a button with a face
//     "children": [ OBJECT, ... ] }
#pragma once

#include "engine/core/Scene.h"

#include <string>
#include <string_view>

namespace engine {

// A JSON string literal, quotes included. Control characters are escaped; bytes that are not valid
// UTF-8 become U+FFFD, so the output is always valid JSON.
std::string JsonString(std::string_view text);

// The whole scene; `frame` is the frame count reported beside it.
std::string DumpSceneJson(const Scene& scene, uint64_t frame);

// Writes DumpSceneJson of the runtime's current scene to `path`. Throws EngineError on failure.
void WriteSceneDump(const std::string& path);

} // namespace engine
