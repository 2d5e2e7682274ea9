// JSON output of the scene tree.
#include "engine/automation/SceneDump.h"

#include "engine/core/Utf8.h"

#include "engine/core/Runtime.h"
#include "engine/platform/ShortestFloat.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

// Every float in the dump goes through here, so values that JSON cannot hold are dealt with in one
// place.
void AppendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no NaN or infinity
        return;
    }
    if (value == 0.0f) value = 0.0f; // no "-0"
    platform::AppendShortestFloat(out, value);
}

// A JSON array of numbers, as the dump writes a position or a rect: "[a, b, c]".
void AppendNumbers(std::string& out, std::initializer_list<float> values) {
    out += '[';
    const char* separator = "";
    for (float value : values) {
        out += separator;
        AppendNumber(out, value);
        separator = ", ";
    }
    out += ']';
}

// Null when there is no navigator or nothing has the focus; no object then gets the mark, since
// the comparison is by address.
const GameObject* FocusedObject() {
    FocusNavigator* navigator = Navigator();
    return navigator ? navigator->Focused() : nullptr;
}

void AppendIndent(std::string& out, int indent) {
    out.append(static_cast<size_t>(indent) * 2, ' ');
}

// Writes one object and, by recursion, its subtree. The indent counts levels of two spaces. No
// newline follows the closing brace, because the caller must first decide whether a comma goes
// there.
void AppendObject(std::string& out, const GameObject& object, int indent, const GameObject* focused) {
    const Vec3 p = object.Position();
    AppendIndent(out, indent);
    out += "{\n";
    const auto field = [&](std::string_view name) {
        AppendIndent(out, indent + 1);
        out += '"';
        out += name;
        out += "\": ";
    };
    field("name");
    out += JsonString(object.Name());
    out += ",\n";
    field("tag");
    out += JsonString(object.Tag());
    out += ",\n";
    field("active");
    out += object.ActiveSelf() ? "true" : "false";
    out += ",\n";
    field("activeInHierarchy");
    out += object.ActiveInHierarchy() ? "true" : "false";
    out += ",\n";
    // Only the control with the keyboard and controller focus carries the mark.
    if (&object == focused) {
        field("focused");
        out += "true,\n";
    }
    field("position");
    AppendNumbers(out, {p.x, p.y, p.z});
    out += ",\n";
    // Where a widget sits, so a test can touch it as a player would (canvas units: 720 x 1280, y down).
    if (PrimaryWidget(object)) {
        // Objects without a widget get no "rect" key at all, so a reader of the dump must allow
        // for its absence.
        const UiRect r = CanvasRect(object);
        field("rect");
        AppendNumbers(out, {r.x, r.y, r.w, r.h});
        out += ",\n";
    }
    field("components");
    out += '[';
    for (size_t i = 0; i < object.Components().size(); ++i) {
        if (i) out += ", ";
        out += JsonString(object.Components()[i]->TypeName());
    }
    out += "],\n";

    // An input field's own text is what it holds; a text widget's is what it shows.
    if (const auto* input = object.GetComponent<InputField>()) {
        // The input field is tested first, so an object that has both components reports what was
        // typed, not what its text widget shows.
        field("text");
        out += JsonString(input->text);
        out += ",\n";
    } else if (const auto* text = object.GetComponent<Text>()) {
        field("text");
        out += JsonString(text->text);
        out += ",\n";
    }
    if (const auto* image = object.GetComponent<Image>()) {
        // An Image takes precedence over a Button on the same object, and a button without a
        // sprite writes no "image" key.
        field("image");
        out += JsonString(image->sprite.name);
        out += ",\n";
    } else if (const auto* button = object.GetComponent<Button>(); button && !button->sprite.IsEmpty()) {
        field("image");
        out += JsonString(button->sprite.name);
        out += ",\n";
    }

    // This key is written for every object and comes last, which is why each field before it,
    // optional ones included, can end with a comma. A new field belongs above it.
    field("children");
    if (object.Children().empty()) {
        out += "[]\n";
    } else {
        out += "[\n";
        for (size_t i = 0; i < object.Children().size(); ++i) {
            // Two levels deeper, since the array itself belongs to the keys one level in: an
            // object at indent 2 has its keys at 3 and its children at 4.
            AppendObject(out, *object.Children()[i], indent + 2, focused);
            out += i + 1 < object.Children().size() ? ",\n" : "\n";
        }
        AppendIndent(out, indent + 1);
        out += "]\n";
    }
    AppendIndent(out, indent);
    out += '}';
}

} // namespace

// Returns the text with its quotes, ready to be placed in the output. Quotes, backslashes and
// control characters are escaped, valid UTF-8 is copied as it is, and malformed bytes are
// replaced, so names with odd bytes cannot break the dump.
std::string JsonString(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            ++i;
            continue;
        case '\\':
            out += "\\\\";
            ++i;
            continue;
        case '\b':
            out += "\\b";
            ++i;
            continue;
        case '\f':
            out += "\\f";
            ++i;
            continue;
        case '\n':
            out += "\\n";
            ++i;
            continue;
        case '\r':
            out += "\\r";
            ++i;
            continue;
        case '\t':
            out += "\\t";
            ++i;
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
            ++i;
            continue;
        }
        // A length of 0 marks a byte that starts no valid sequence. Only that byte is replaced and
        // reading resumes at the next one, so good text after it survives.
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    out += '"';
    return out;
}

// Walks all roots without filtering, so inactive objects appear too, told apart by their "active"
// and "activeInHierarchy" fields.
std::string DumpSceneJson(const Scene& scene, uint64_t frame) {
    std::string out = "{\n  \"scene\": " + JsonString(scene.Name()) +
                      ",\n  \"frame\": " + std::to_string(frame) + ",\n  \"objects\": [";
    const auto& roots = scene.Roots();
    if (roots.empty()) {
        out += "]\n}\n";
        return out;
    }
    out += '\n';
    // Looked up once and handed down the recursion, so the whole dump agrees on which object has
    // the focus.
    const GameObject* focused = FocusedObject();
    for (size_t i = 0; i < roots.size(); ++i) {
        AppendObject(out, *roots[i], 2, focused);
        out += i + 1 < roots.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

// Takes the current scene and the frame count at the moment of the call, so the dump shows the
// state between whatever steps surround it.
void WriteSceneDump(const std::string& path) {
    Runtime& runtime = Runtime::Get();
    Resources::WriteTextFile(path, DumpSceneJson(runtime.CurrentScene(), runtime.FrameCount()));
}

} // namespace engine
