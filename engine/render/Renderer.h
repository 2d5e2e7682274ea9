// World-space drawing data: what an object looks like on the play field. The window's renderer draws
// it through an orthographic camera; headless runs keep it as data.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

// A look, by name (the renderer paints the game's own art for each name), with a tint.
struct Material {
    std::string name;
    Color color{255, 255, 255, 255};
    Material() = default;
    Material(std::string n, Color c = {255, 255, 255, 255}) : name(std::move(n)), color(c) {}
    bool IsEmpty() const { return name.empty(); }
    bool operator==(const Material&) const = default;
};

enum class Shape { Box, Circle };

class Renderer : public Component {
public:
    static constexpr std::string_view ClassName = "Renderer";
    Material material;
    Shape shape = Shape::Box;
    Vec2 size{1, 1}; // world units, before the object's scale
    int order = 0;   // larger draws later (on top)

    void SetMaterial(const Material& value);
    const Material& GetMaterial() const { return material; }

    Drawn DrawnAs() const override { return Drawn::Picture; }
    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override { return MakeShared<Renderer>(*this); }
};

// Text placed in the world (the floating texts over the play field): centred on the object's world
// position, drawn among the world objects by `order`, and moving with the object.
class WorldText : public Component {
public:
    static constexpr std::string_view ClassName = "WorldText";
    std::string text;
    float height = 1.2f; // world units, the height of a line
    Color color{255, 255, 255, 255};
    bool bold = true;
    bool outline = true; // a dark rim so the text reads over any background
    int order = 100;

    void SetText(std::string value);
    const std::string& GetText() const { return text; }

    Drawn DrawnAs() const override { return Drawn::WorldText; }
    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override { return MakeShared<WorldText>(*this); }
};

} // namespace engine
