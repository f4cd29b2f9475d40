/*
 * Turns layout JSON into a node tree and into timeline data. Both paths begin with parseDocument,
 * which refuses text that is not a JSON object; after that a bad field is logged and passed over
 * while its neighbours are kept. For the tree, build hands the "root" value to a Builder, which
 * makes a node, sets its properties and recurses into its children. For the timeline, timelineFrom
 * reads the frame rate, the animations and the tracks, leaving the keys sorted by frame. load and
 * loadTimeline put the file lookup in front and fall back to an empty object when it fails.
 */
#include "engine/content/Layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ColorRect.h"
#include "engine/nodes/ScrollView.h"
#include "engine/util/Excerpt.h"

namespace eng::layout {

using nlohmann::json;

namespace {

// The root has depth 0, so nodes at depth 64 are still built and those at 65 are refused. This
// bounds the recursion of Builder::node, which takes stack for each level.
constexpr int kMaxDepth = 64;
// Counted over the whole document rather than per parent, so a wide tree is bounded as well as a
// deep one.
constexpr std::size_t kMaxNodes = 20000;
// The bound, for either sign, on numbers that go through clampNum: positions and sizes, but also
// scale, rotation and tag. Whole numbers up to a million are exact in a float, so a tag comes
// through number() unchanged.
constexpr float kMaxCoordinate = 1e6f;

// Without a current engine the text is dropped, so build and parseTimeline also work on their own
// and still report failure through `error`.
void warn(const std::string& text) {
    if (Engine* e = Engine::current()) e->log.warning(text);
}

std::optional<json> parseDocument(const std::string& text, const std::string& source, std::string* error) {
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // for before anything else is asked of the document.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        if (error) *error = "\"" + source + "\" is not JSON";
        return std::nullopt;
    }
    // A list or a bare number is valid JSON too; refusing it here lets the callers look up
    // top-level keys straight away.
    if (!doc.is_object()) {
        if (error) *error = "\"" + source + "\" is not a layout object";
        return std::nullopt;
    }
    return doc;
}

// Builds the tree of one document. The node count runs on for the life of the object, so each
// document needs a Builder of its own.
class Builder {
public:
    explicit Builder(std::string source) : source_(std::move(source)) {}

    // Makes the node for `j` and everything below it, or returns null when `j` is no object or a
    // limit is reached. `path` is used for log lines only: the root has an empty one, and a
    // child's looks like "/panel/#2".
    NodePtr node(const json& j, const std::string& path, int depth) {
        if (!j.is_object()) {
            bad(path, "a node must be an object");
            return nullptr;
        }
        if (depth > kMaxDepth) {
            bad(path, "nodes nested too deeply");
            return nullptr;
        }
        if (++count_ > kMaxNodes) {
            // The count keeps rising past the limit, so this is true just once, at 20001; a huge
            // file then gives one log line instead of thousands.
            if (count_ == kMaxNodes + 1) bad(path, "too many nodes");
            return nullptr;
        }
        // A missing type, or one that is not a string, quietly means a plain node.
        const std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "node";
        NodePtr n;
        // Set for scroll views alone and used below for their extra fields and their children. It
        // does not own the view; `n` keeps it alive.
        ScrollView* scroll = nullptr;
        if (type == "node") {
            n = Node::make();
        } else if (type == "sprite") {
            auto s = Node::make<Sprite>();
            if (auto img = string(j, "image", path)) s->setPicture(*img);
            if (auto f = boolean(j, "flipX", path)) s->setFlippedX(*f);
            n = s;
        } else if (type == "button") {
            auto b = Node::make<Button>();
            if (auto img = string(j, "image", path)) b->setPicture(*img);
            if (auto img = string(j, "pressed", path)) b->setPressedPicture(*img);
            if (auto en = boolean(j, "enabled", path)) b->setEnabled(*en);
            n = b;
        } else if (type == "color") {
            n = Node::make<ColorRect>();
        } else if (type == "scrollview") {
            auto sv = Node::make<ScrollView>();
            scroll = sv.get();
            n = sv;
        } else {
            // An unknown type still yields a plain node, so its position and its children are kept
            // and the rest of the layout stays in place.
            bad(path, "unknown node type \"" + type + "\"");
            n = Node::make();
        }
        // Layout containers hand their opacity down, so fading a group fades all of it.
        n->setCascadesOpacity(true);

        if (auto s = string(j, "name", path)) n->setName(*s);
        // Negative sizes become 0: [-5, 20] gives a width of 0 and a height of 20.
        if (auto v = pair(j, "size", path)) n->setContentSize({std::max(v->x, 0.0f), std::max(v->y, 0.0f)});
        if (auto v = pair(j, "anchor", path)) n->setAnchor(*v);
        if (auto v = pair(j, "position", path)) n->setPosition(*v);
        // Scale is either one number for both axes or a pair. Any other shape falls through to
        // pair(), which logs it.
        if (j.contains("scale")) {
            if (j["scale"].is_number()) {
                const float s = clampNum(j["scale"].get<double>());
                n->setScale(s);
            } else if (auto v = pair(j, "scale", path)) {
                n->setScale(v->x, v->y);
            }
        }
        if (auto r = number(j, "rotation", path)) n->setRotation(*r);
        // Clamped before rounding, because a value outside 0-255 would not fit the byte: 300 gives
        // 255, and 127.5 rounds to 128.
        if (auto o = number(j, "opacity", path)) n->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(*o, 0.0f, 255.0f))));
        if (auto v = boolean(j, "visible", path)) n->setVisible(*v);
        if (auto t = number(j, "tag", path)) n->setTag(static_cast<int>(*t));
        if (auto c = color(j, path)) n->setColor(*c);

        if (scroll) {
            if (auto v = pair(j, "inner", path)) scroll->setInnerSize({v->x, v->y});
            if (auto s = string(j, "direction", path)) {
                if (*s == "horizontal") scroll->setDirection(ScrollView::Direction::Horizontal);
                else if (*s == "vertical") scroll->setDirection(ScrollView::Direction::Vertical);
                else if (*s == "both") scroll->setDirection(ScrollView::Direction::Both);
                else bad(path, "unknown scroll direction \"" + *s + "\"");
            }
            if (auto b = boolean(j, "bounce", path)) scroll->setBounceEnabled(*b);
            if (auto b = boolean(j, "inertia", path)) scroll->setInertiaEnabled(*b);
            if (auto b = boolean(j, "clip", path)) scroll->setClippingEnabled(*b);
            // The offset comes last, after the inner size and the direction it scrolls within have
            // been set.
            if (auto v = pair(j, "offset", path)) scroll->scrollTo(*v);
        }

        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) {
                bad(path, "\"children\" must be a list");
            } else {
                // The children of a scroll view belong in its container, the part that scrolls,
                // and not directly under the view.
                Node* into = scroll ? scroll->container() : n.get();
                for (std::size_t i = 0; i < kids.size(); ++i) {
                    const std::string childPath = path + "/" + childLabel(kids[i], i);
                    NodePtr c = node(kids[i], childPath, depth + 1);
                    // A refused child has been logged or counted already; its siblings are still
                    // built.
                    if (!c) continue;
                    int z = 0;
                    // The order is written in the child's own object but read here, because it is
                    // an argument of addChild. A child without "z" gets 0.
                    if (auto zv = number(kids[i], "z", childPath)) z = static_cast<int>(*zv);
                    into->addChild(c, z);
                }
            }
        }
        return n;
    }

private:
    // Prefers the child's name, so that a log line can be matched to the file; an unnamed child is
    // shown by its index in the list, counted from 0.
    static std::string childLabel(const json& j, std::size_t i) {
        if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
        return "#" + std::to_string(i);
    }

    void bad(const std::string& path, const std::string& what) {
        warn("layout \"" + source_ + "\" at " + (path.empty() ? "root" : path) + ": " + what);
    }

    // Clamps while the value is still a double, since converting one beyond the range of float is
    // undefined: 1e300 becomes 1e6. Infinities and NaN become 0.
    static float clampNum(double d) {
        if (!std::isfinite(d)) return 0;
        return static_cast<float>(std::clamp(d, -static_cast<double>(kMaxCoordinate), static_cast<double>(kMaxCoordinate)));
    }

    // The four readers from here on share one contract: an absent key gives nothing silently, a
    // wrong type gives nothing and a log line. Callers therefore set a property only when a value
    // came back, and the node's default stays otherwise.
    std::optional<float> number(const json& j, const char* key, const std::string& path) {
        // The test for the key must come first, because operator[] on a const JSON object may not
        // be used with a key that is missing.
        if (!j.is_object() || !j.contains(key)) return std::nullopt;
        if (!j[key].is_number()) {
            bad(path, std::string("\"") + key + "\" must be a number");
            return std::nullopt;
        }
        return clampNum(j[key].get<double>());
    }

    std::optional<Vec2> pair(const json& j, const char* key, const std::string& path) {
        if (!j.is_object() || !j.contains(key)) return std::nullopt;
        const json& v = j[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            bad(path, std::string("\"") + key + "\" must be a pair of numbers");
            return std::nullopt;
        }
        return Vec2{clampNum(v[0].get<double>()), clampNum(v[1].get<double>())};
    }

    std::optional<bool> boolean(const json& j, const char* key, const std::string& path) {
        if (!j.is_object() || !j.contains(key)) return std::nullopt;
        if (!j[key].is_boolean()) {
            bad(path, std::string("\"") + key + "\" must be true or false");
            return std::nullopt;
        }
        return j[key].get<bool>();
    }

    std::optional<std::string> string(const json& j, const char* key, const std::string& path) {
        if (!j.is_object() || !j.contains(key)) return std::nullopt;
        if (!j[key].is_string()) {
            bad(path, std::string("\"") + key + "\" must be a string");
            return std::nullopt;
        }
        return j[key].get<std::string>();
    }

    // Has no object check of its own; node() has made sure of that before calling. One bad channel
    // rejects the whole colour instead of mixing it with defaults.
    std::optional<Color3> color(const json& j, const std::string& path) {
        if (!j.contains("color")) return std::nullopt;
        const json& v = j["color"];
        if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); })) {
            bad(path, "\"color\" must be three numbers 0-255");
            return std::nullopt;
        }
        // Clamps each channel to 0-255 and then rounds, so [300, -4, 99.5] becomes 255, 0, 100.
        auto ch = [&](int i) { return static_cast<std::uint8_t>(std::lround(std::clamp(clampNum(v[static_cast<std::size_t>(i)].get<double>()), 0.0f, 255.0f))); };
        return Color3{ch(0), ch(1), ch(2)};
    }

    std::string source_;
    std::size_t count_ = 0;
};

// The names are matched exactly, case included; nothing comes back for others, and the caller then
// drops the track.
std::optional<TimelineData::Property> propertyByName(const std::string& s) {
    using P = TimelineData::Property;
    if (s == "position") return P::Position;
    if (s == "scale") return P::Scale;
    if (s == "rotation") return P::Rotation;
    if (s == "opacity") return P::Opacity;
    if (s == "visible") return P::Visible;
    if (s == "image") return P::Image;
    return std::nullopt;
}

// Reads one key's value for the property; false when it has the wrong shape.
bool readValue(const json& v, TimelineData::Property p, TimelineData::Key& k) {
    using P = TimelineData::Property;
    // Asks for the type before the value, because get<double>() throws on a string or a list.
    auto finite = [](const json& n) { return n.is_number() && std::isfinite(n.get<double>()); };
    switch (p) {
        case P::Position:
        case P::Scale:
            // A single number scales both axes alike; a scale in any other form has to be a pair,
            // checked just as a position is.
            if (p == P::Scale && finite(v)) {
                k.x = k.y = static_cast<float>(v.get<double>());
                return true;
            }
            // The size is tested before the elements, so v[0] and v[1] exist by the time they are
            // read.
            if (!v.is_array() || v.size() != 2 || !finite(v[0]) || !finite(v[1])) return false;
            k.x = static_cast<float>(std::clamp(v[0].get<double>(), -1e6, 1e6));
            k.y = static_cast<float>(std::clamp(v[1].get<double>(), -1e6, 1e6));
            return true;
        case P::Rotation:
        case P::Opacity:
            if (!finite(v)) return false;
            // A single-valued property uses x alone; y keeps its default.
            k.x = static_cast<float>(std::clamp(v.get<double>(), -1e6, 1e6));
            return true;
        case P::Visible:
            if (!v.is_boolean()) return false;
            k.on = v.get<bool>();
            return true;
        case P::Image:
            if (!v.is_string()) return false;
            k.image = v.get<std::string>();
            return true;
    }
    return false;
}

// Never returns null. A document without a "timeline", or with one of the wrong type, gives data
// with no animations and no tracks, and faulty entries further down are dropped one by one.
std::shared_ptr<TimelineData> timelineFrom(const json& doc, const std::string& source) {
    auto data = std::make_shared<TimelineData>();
    if (!doc.contains("timeline")) return data;
    const json& t = doc["timeline"];
    auto bad = [&](const std::string& what) { warn("layout \"" + source + "\" timeline: " + what); };
    if (!t.is_object()) {
        bad("must be an object");
        return data;
    }
    if (t.contains("fps")) {
        // The range is checked on the double before narrowing; a refused value leaves the default
        // frame rate in place.
        if (t["fps"].is_number() && t["fps"].get<double>() >= 1 && t["fps"].get<double>() <= 1000) {
            data->fps = static_cast<float>(t["fps"].get<double>());
        } else {
            bad("\"fps\" must be a number from 1 to 1000");
        }
    }
    constexpr int kMaxFrame = 1000000;
    // Accepts whole numbers in either notation: 12 and 12.0 both give 12, while 12.5, -1 and
    // 1000001 give nothing. The range test precedes the cast, so the result fits an int.
    auto frameOf = [&](const json& v) -> std::optional<int> {
        if (!v.is_number_integer() && !(v.is_number() && std::floor(v.get<double>()) == v.get<double>())) return std::nullopt;
        const double d = v.get<double>();
        if (d < 0 || d > kMaxFrame) return std::nullopt;
        return static_cast<int>(d);
    };
    if (t.contains("animations")) {
        if (!t["animations"].is_array()) bad("\"animations\" must be a list");
        else {
            for (const json& a : t["animations"]) {
                if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("start") ||
                    !a.contains("end")) {
                    bad("an animation needs \"name\", \"start\" and \"end\"");
                    continue;
                }
                const auto s = frameOf(a["start"]), e = frameOf(a["end"]);
                // Start and end may be equal, which makes an animation of a single frame.
                if (!s || !e || *e < *s) {
                    bad("animation \"" + a["name"].get<std::string>() + "\" needs whole frames with start <= end");
                    continue;
                }
                data->animations.push_back({a["name"].get<std::string>(), *s, *e});
            }
        }
    }
    if (t.contains("tracks")) {
        if (!t["tracks"].is_array()) bad("\"tracks\" must be a list");
        else {
            for (const json& tr : t["tracks"]) {
                if (!tr.is_object() || !tr.contains("property") || !tr["property"].is_string() || !tr.contains("keys") ||
                    !tr["keys"].is_array()) {
                    bad("a track needs \"property\" and a list of \"keys\"");
                    continue;
                }
                TimelineData::Track track;
                if (tr.contains("node")) {
                    // A track without "node" is kept with its node name left as it was made; one
                    // whose "node" is not a string is dropped whole.
                    if (!tr["node"].is_string()) {
                        bad("a track's \"node\" must be a string");
                        continue;
                    }
                    track.node = tr["node"].get<std::string>();
                }
                // The property has to be known before the keys are read, since it decides which
                // shape readValue expects.
                const auto p = propertyByName(tr["property"].get<std::string>());
                if (!p) {
                    bad("unknown property \"" + tr["property"].get<std::string>() + "\"");
                    continue;
                }
                track.property = *p;
                for (const json& k : tr["keys"]) {
                    TimelineData::Key key;
                    const auto f = k.is_object() && k.contains("frame") ? frameOf(k["frame"]) : std::nullopt;
                    if (!f || !k.contains("value") || !readValue(k["value"], *p, key)) {
                        bad("track \"" + track.node + "\" " + tr["property"].get<std::string>() +
                            ": a key needs a whole \"frame\" and a \"value\" of the property's shape");
                        continue;
                    }
                    key.frame = *f;
                    if (k.contains("ease")) {
                        const std::string ease = k["ease"].is_string() ? k["ease"].get<std::string>() : "";
                        // An unknown ease costs the key only its curve; its frame and value are
                        // still used.
                        if (!TimelineData::curveByName(ease, key.ease, key.hold)) bad("unknown ease \"" + ease + "\", linear used");
                    }
                    track.keys.push_back(std::move(key));
                }
                // Keys may stand in the file in any order. The sort has to be stable, because the
                // merge below takes the last of equal frames: frames 10, 5, 10 become 5, 10, 10,
                // and the second 10 of the file wins.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const auto& a, const auto& b) { return a.frame < b.frame; });
                // Two keys on one frame: the later one counts.
                std::vector<TimelineData::Key> unique;
                for (auto& k : track.keys) {
                    if (!unique.empty() && unique.back().frame == k.frame) unique.back() = std::move(k);
                    else unique.push_back(std::move(k));
                }
                track.keys = std::move(unique);
                // A track that lost all its keys is left out, so each stored track has at least
                // one key and its frames strictly increase.
                if (!track.keys.empty()) data->tracks.push_back(std::move(track));
            }
        }
    }
    return data;
}

// Logs a failed read itself, so load and loadTimeline stay silent when it gives nothing and report
// only malformed text.
std::optional<std::string> readLayout(const std::string& name) {
    Engine* e = Engine::current();
    if (!e) return std::nullopt;
    const std::string file = fileFor(name);
    std::string problem;
    auto text = e->files.readText(file, problem);
    if (!text) {
        e->log.warning(namedProblem(problem == "missing" ? "missing layout" : problem + ": layout", name) +
                       " (looked for \"" + excerpt(file) + "\")");
    }
    return text;
}

}  // namespace

std::string fileFor(const std::string& requested) {
    constexpr std::string_view ext = ".json";
    // The length is compared first, because the subtraction is unsigned and would wrap for a name
    // shorter than the extension. "menu.csb" becomes "menu.csb.json"; "menu.json" stays as it is.
    if (requested.size() >= ext.size() && requested.compare(requested.size() - ext.size(), ext.size(), ext) == 0) return requested;
    return requested + ".json";
}

NodePtr build(const std::string& text, const std::string& source, std::string* error) {
    const auto doc = parseDocument(text, source, error);
    if (!doc) return nullptr;
    if (!doc->contains("root")) {
        if (error) *error = "\"" + source + "\" has no \"root\" node";
        return nullptr;
    }
    Builder b(source);
    // The empty path makes log lines say "root". Faults further down leave a usable tree, so a
    // null here means that the root itself was refused.
    NodePtr root = b.node((*doc)["root"], "", 0);
    if (!root && error) *error = "\"" + source + "\": the root is not a node";
    return root;
}

std::shared_ptr<TimelineData> parseTimeline(const std::string& text, const std::string& source, std::string* error) {
    const auto doc = parseDocument(text, source, error);
    if (!doc) return nullptr;
    // Null comes only from text that is no JSON object; a layout without a timeline is a valid one
    // with nothing to play.
    return timelineFrom(*doc, source);
}

NodePtr load(const std::string& name) {
    if (const auto text = readLayout(name)) {
        std::string why;
        if (NodePtr root = build(*text, name, &why)) return root;
        // Reached when the file was read but not built; a file that could not be read skips this
        // and goes straight to the empty node.
        warn("malformed layout: " + why);
    }
    return Node::make();
}

TimelinePtr loadTimeline(const std::string& name) {
    std::shared_ptr<TimelineData> data;
    if (const auto text = readLayout(name)) {
        std::string why;
        data = parseTimeline(*text, name, &why);
        if (!data) warn("malformed layout: " + why);
    }
    // `data` is still null here if the file was missing or malformed, and the timeline is made all
    // the same, so callers need no null check.
    return std::make_shared<Timeline>(std::move(data), name);
}

Node* child(const Node* root, const std::string& name) {
    Node* n = root ? root->findDescendant(name) : nullptr;
    // A null root takes the same way as an unknown name: one log line and a null result, which the
    // caller has to check.
    if (!n) warn("layout has no node \"" + name + "\"");
    return n;
}

}  // namespace eng::layout
