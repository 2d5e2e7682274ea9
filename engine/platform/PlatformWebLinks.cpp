// The browser's part of the level maker's road: the page's address for level links, the link the page
// was opened with, the share sheet, and real number inputs laid over the game's number fields so a
// touch raises the phone's numeric keyboard.
#include "engine/automation/PathMatch.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <emscripten.h>

#include <string>

namespace engine::platform {

namespace {

// clang-format off
// which: 0 the address without its fragment, 1 the fragment.
EM_JS(int, PageTextLength, (int which), {
    var t = which === 0 ? String(location.href).split('#')[0] : String(location.hash || '');
    return lengthBytesUTF8(t);
});
EM_JS(void, PageTextCopy, (int which, char* out, int size), {
    var t = which === 0 ? String(location.href).split('#')[0] : String(location.hash || '');
    stringToUTF8(t, out, size);
});
// A level link pasted into the address bar of the open page changes only the fragment: reloading
// opens it like a link followed from elsewhere.
EM_JS(void, WatchLevelLinks, (), {
    window.addEventListener('hashchange', function () {
        if (String(location.hash).indexOf('#level=') === 0) location.reload();
    });
});
EM_JS(int, ShareLinkInPage, (const char* title, const char* link), {
    var t = UTF8ToString(title), l = UTF8ToString(link);
    if (navigator.share) { navigator.share({ title: t, url: l }).catch(function () {}); return 1; }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(l).catch(function () {});
        return 2;
    }
    return 0;
});
// One <input inputmode="numeric"> over each number field on screen, in the canvas's letterboxed
// 720 x 1280 view; what is typed there goes into the game's field. Keys typed into it stay with it
// (the game's own keyboard handling listens on the window).
EM_JS(void, PlaceNumberInputs, (const char* json), {
    if (!window.tavrunePlaceNumberInputs) {
        window.tavrunePlaceNumberInputs = function (fields) {
            var canvas = document.getElementById('canvas');
            var layer = document.getElementById('tavrune-number-inputs');
            if (!layer) {
                layer = document.createElement('div');
                layer.id = 'tavrune-number-inputs';
                document.body.appendChild(layer);
            }
            var box = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 720, height: 1280 };
            var scale = Math.min(box.width / 720, box.height / 1280);
            var ox = box.left + (box.width - 720 * scale) / 2, oy = box.top + (box.height - 1280 * scale) / 2;
            var keep = {};
            fields.forEach(function (f) {
                keep[f.path] = true;
                var input = null;
                for (var i = 0; i < layer.children.length; i++)
                    if (layer.children[i].dataset.path === f.path) input = layer.children[i];
                if (!input) {
                    input = document.createElement('input');
                    input.type = 'text';
                    input.inputMode = 'numeric';
                    input.setAttribute('inputmode', 'numeric');
                    input.setAttribute('pattern', '[0-9]*');
                    input.setAttribute('autocomplete', 'off');
                    input.setAttribute('aria-label', f.label);
                    input.dataset.path = f.path;
                    input.style.cssText = 'position:fixed;margin:0;padding:0;border:0;background:transparent;' +
                        'color:transparent;caret-color:transparent;font-size:16px;z-index:5;outline-offset:-3px;';
                    input.addEventListener('focus', function () { input.style.outline = '3px solid #ffce54'; });
                    input.addEventListener('blur', function () { input.style.outline = 'none'; });
                    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
                        input.addEventListener(type, function (e) {
                            e.stopPropagation();
                            if (type === 'keydown' && (e.key === 'Enter' || e.key === 'Escape')) input.blur();
                        });
                    });
                    input.addEventListener('input', function () {
                        var digits = input.value.replace(/[^0-9]/g, '');
                        if (digits !== input.value) input.value = digits;
                        Module.ccall('tavrune_number_field', null, ['string', 'string'],
                                     [input.dataset.path, digits]);
                    });
                    layer.appendChild(input);
                }
                input.style.left = (ox + f.x * scale) + 'px';
                input.style.top = (oy + f.y * scale) + 'px';
                input.style.width = (f.w * scale) + 'px';
                input.style.height = (f.h * scale) + 'px';
                if (input.value !== f.text) input.value = f.text;
            });
            for (var k = layer.children.length - 1; k >= 0; k--)
                if (!keep[layer.children[k].dataset.path]) layer.removeChild(layer.children[k]);
        };
        window.addEventListener('resize', function () {
            window.tavrunePlaceNumberInputs(window.tavruneNumberFields || []);
        });
    }
    window.tavruneNumberFields = JSON.parse(UTF8ToString(json));
    window.tavrunePlaceNumberInputs(window.tavruneNumberFields);
});
// clang-format on

std::string PageText(int which) {
    const int length = PageTextLength(which);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    PageTextCopy(which, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string PageAddress() {
    return PageText(0);
}

std::string TakeStartLink() {
    static bool taken = false;
    if (taken) return {};
    taken = true;
    WatchLevelLinks();
    const std::string fragment = PageText(1);
    return fragment.rfind("#level=", 0) == 0 ? fragment : std::string();
}

ShareRoute ShareLink(const std::string& title, const std::string& link) {
    switch (ShareLinkInPage(title.c_str(), link.c_str())) {
    case 1:
        return ShareRoute::Sheet;
    case 2:
        return ShareRoute::Clipboard;
    default:
        return ShareRoute::None;
    }
}

void SyncNumberInputs() {
    // Handed to the page only when a field moved, appeared, went, was covered or changed its text; a
    // screen without fields (the play field) is not walked at all.
    static std::string placed;
    if (InputField::LiveCount() == 0 && placed == "[]") return;
    std::string json = "[";
    Runtime::Get().CurrentScene().ForEachObject([&](GameObject& object) {
        const InputField* field = object.GetComponent<InputField>();
        if (!field || !field->digitsOnly || !object.ActiveInHierarchy() || !TakesPointer(object)) return;
        const UiRect r = CanvasRect(object);
        // Under a panel (the replace question) the field takes no touch, and neither does its input.
        if (WidgetAt(Runtime::Get().CurrentScene(), {r.x + r.w / 2, r.y + r.h / 2}) != &object) return;
        if (json.size() > 1) json += ",";
        json += "{\"path\":" + JsonText(FullObjectPath(object)) + ",\"label\":" + JsonText(object.Name()) +
                ",\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
                ",\"w\":" + std::to_string(r.w) + ",\"h\":" + std::to_string(r.h) +
                ",\"text\":" + JsonText(field->GetText()) + "}";
    });
    json += "]";
    if (json == placed) return;
    placed = json;
    PlaceNumberInputs(json.c_str());
}

} // namespace engine::platform

// Called by a number input of the page: the digits typed there become the game field's text.
extern "C" EMSCRIPTEN_KEEPALIVE void tavrune_number_field(const char* path, const char* digits) {
    using namespace engine;
    if (!path || !digits) return;
    GameObject* object = FindObjectByPath(Runtime::Get().CurrentScene(), std::string_view(path));
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    if (!field) return;
    field->SetText(digits);
}
