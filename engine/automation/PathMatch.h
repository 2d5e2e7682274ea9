// Finding an object by a path of names, the way scripts and tests name what they click.
//
// A path is one name or several joined by "/". It matches an object whose own name is the last one
// and whose nearest ancestors carry the ones before it, nearest last: "Level3/ButtonPlay" matches the
// object "ButtonPlay" whose parent is "Level3", wherever "Level3" stands ("MAPA/Level3/ButtonPlay").
#pragma once

#include "engine/core/Scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The names of a path, in order. Throws EngineError on an empty path or an empty name ("a//b", "/a").
std::vector<std::string> SplitObjectPath(std::string_view path);

// True when `object` is named parts.back() and its nearest ancestors carry the names before it.
bool MatchesObjectPath(const GameObject& object, const std::vector<std::string>& parts);

enum class PathSearch {
    ActiveOnly, // objects active in the hierarchy (what a player can see and touch)
    Any,        // every object, active or not
};

// The first match in scene order (roots in order, each depth-first, parent before children). Objects
// whose removal is pending are skipped. Null when nothing matches.
GameObject* FindObjectByPath(const Scene& scene, const std::vector<std::string>& parts,
                             PathSearch search = PathSearch::ActiveOnly);
GameObject* FindObjectByPath(const Scene& scene, std::string_view path,
                             PathSearch search = PathSearch::ActiveOnly);

// The names from the root down to `object`, joined by "/": the path that names it most precisely.
std::string FullObjectPath(const GameObject& object);

} // namespace engine
