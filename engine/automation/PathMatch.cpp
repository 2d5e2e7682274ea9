// Path matching over the scene tree.
#include "engine/automation/PathMatch.h"

#include "engine/core/Error.h"

namespace engine {

// Cuts at each slash and refuses an empty piece. For "a/" the last search begins at the end of the
// string, which substr allows, and the empty piece it yields throws.
std::vector<std::string> SplitObjectPath(std::string_view path) {
    if (path.empty()) throw EngineError("empty object path");
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        const size_t slash = path.find('/', begin);
        const std::string_view part =
            path.substr(begin, slash == std::string_view::npos ? slash : slash - begin);
        if (part.empty()) throw EngineError("empty name in object path \"" + std::string(path) + "\"");
        parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        begin = slash + 1;
    }
    return parts;
}

// Compares from the last name upwards and stops when the names run out, so ancestors above the
// first name do not matter. An empty list would match every object.
bool MatchesObjectPath(const GameObject& object, const std::vector<std::string>& parts) {
    const GameObject* current = &object;
    for (auto name = parts.rbegin(); name != parts.rend(); ++name) {
        if (!current || current->Name() != *name) return false;
        current = current->Parent();
    }
    return true;
}

namespace {

GameObject* Search(const std::vector<std::shared_ptr<GameObject>>& list,
                   const std::vector<std::string>& parts, PathSearch search) {
    for (const auto& object : list) {
        // A pending removal takes its children with it; an inactive object hides its subtree.
        if (object->IsDestroyPending()) continue;
        // The object's own flag is enough: the search does not enter an inactive object, so
        // whatever it reaches has active ancestors.
        if (search == PathSearch::ActiveOnly && !object->ActiveSelf()) continue;
        // Testing the object before its children gives the parent-first order, and the first hit
        // ends the whole search.
        if (MatchesObjectPath(*object, parts)) return object.get();
        if (GameObject* found = Search(object->Children(), parts, search)) return found;
    }
    return nullptr;
}

} // namespace

GameObject* FindObjectByPath(const Scene& scene, const std::vector<std::string>& parts, PathSearch search) {
    // Stops an empty list here, since MatchesObjectPath would accept the first object it saw.
    if (parts.empty()) return nullptr;
    return Search(scene.Roots(), parts, search);
}

GameObject* FindObjectByPath(const Scene& scene, std::string_view path, PathSearch search) {
    return FindObjectByPath(scene, SplitObjectPath(path), search);
}

// Climbs from the object to its root, putting each parent's name in front.
std::string FullObjectPath(const GameObject& object) {
    std::string path = object.Name();
    for (const GameObject* p = object.Parent(); p; p = p->Parent())
        path.insert(0, p->Name() + "/");
    return path;
}

} // namespace engine
