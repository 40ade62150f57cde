// Replay files: a driver session written down as commands and the answers expected of them.
// The format is described in tests/replays/README.md; this is its reader and its matcher.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace replay {

using nlohmann::json;

// One line under a command: PATH [OP VALUE].
struct Expectation {
    std::string path;
    std::string op;  // "=", "!=", "<", ">", "has", "count", or "" for "present"
    std::string value;
    int line = 0;
};

// A command with its expectations, or a check of a file in the session folder.
struct Step {
    enum class Kind { Command, Absent, Png } kind = Kind::Command;
    std::string text;                // the command line, or the file's path
    std::vector<std::string> rows;   // Png: the picture, top row first
    std::vector<Expectation> expect;
    int line = 0;
};

struct Picture {
    int category = 0, model = 0;
    std::vector<std::string> rows;
};

struct Script {
    std::vector<std::string> args;            // extra program arguments
    std::vector<Picture> pictures;            // packaged pictures of a fresh assets folder
    std::vector<std::pair<int, int>> catalogue;  // pictures and voxel models per category
    std::vector<Step> steps;
    std::string error;                        // "line N: why" when the file does not read
    bool freshAssets() const { return !pictures.empty() || !catalogue.empty(); }
};

inline std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// JSON where it parses, otherwise the text itself as a string: `= 7`, `= "7"`, `has Home`.
inline json value(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_discarded() ? json(text) : j;
}

// Equal, numbers to a few parts in a million so that floats printed and read back still match.
inline bool same(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-5 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !same(it.value(), b.at(it.key()))) return false;
        return true;
    }
    return a == b;
}

// PATH: keys and indices joined by '.', a negative index counting from the end, and filters
// [KEY=VALUE] keeping the array's objects that match. A key after an array applies to each element.
inline std::optional<json> resolve(const json& root, const std::string& path) {
    std::vector<std::string> segs;
    std::string cur;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '[') {
            const auto close = path.find(']', i);
            if (close == std::string::npos) return std::nullopt;
            if (!cur.empty()) segs.push_back(cur);
            segs.push_back(path.substr(i, close - i + 1));
            cur.clear();
            i = close;
        } else if (path[i] == '.') {
            if (!cur.empty()) segs.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(path[i]);
        }
    }
    if (!cur.empty()) segs.push_back(cur);

    json at = root;
    for (const auto& s : segs) {
        if (s.front() == '[') {
            const auto eq = s.find('=');
            if (!at.is_array() || eq == std::string::npos) return std::nullopt;
            const std::string key = s.substr(1, eq - 1);
            const json want = value(s.substr(eq + 1, s.size() - eq - 2));
            json kept = json::array();
            for (const auto& e : at)
                if (e.is_object() && e.contains(key) && same(e[key], want)) kept.push_back(e);
            at = kept;
            continue;
        }
        long i = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        const bool index = ec == std::errc() && end == s.data() + s.size();
        if (at.is_array() && index) {
            if (i < 0) i += static_cast<long>(at.size());
            if (i < 0 || i >= static_cast<long>(at.size())) return std::nullopt;
            json next = at[static_cast<std::size_t>(i)];
            at = next;
        } else if (at.is_array()) {
            json mapped = json::array();
            for (const auto& e : at) {
                if (!e.is_object() || !e.contains(s)) return std::nullopt;
                mapped.push_back(e[s]);
            }
            at = mapped;
        } else if (at.is_object() && at.contains(s)) {
            json next = at[s];
            at = next;
        } else {
            return std::nullopt;
        }
    }
    return at;
}

// Why the answer fails the expectation, or "" when it holds.
inline std::string check(const json& answer, const Expectation& e) {
    const auto got = resolve(answer, e.path);
    if (!got) return e.path + " is missing";
    const std::string shown = e.path + " is " + got->dump();
    if (e.op.empty()) return "";
    const json want = value(e.value);
    if (e.op == "=") return same(*got, want) ? "" : shown + ", not " + want.dump();
    if (e.op == "!=") return same(*got, want) ? shown : "";
    if (e.op == "<" || e.op == ">") {
        if (!got->is_number() || !want.is_number()) return shown + ", not a number to compare with " + e.value;
        const double g = got->get<double>(), w = want.get<double>();
        return (e.op == "<" ? g < w : g > w) ? "" : shown + ", not " + e.op + " " + e.value;
    }
    if (e.op == "has") {
        if (got->is_string()) return got->get<std::string>().find(e.value) != std::string::npos ? "" : shown + ", without " + e.value;
        if (got->is_array()) {
            for (const auto& el : *got)
                if (same(el, want) || (el.is_string() && el.get<std::string>() == e.value)) return "";
            return shown + ", without " + e.value;
        }
        return shown + ", neither text nor a list";
    }
    if (e.op == "count") {
        if (!got->is_array()) return shown + ", not a list";
        return same(json(got->size()), want) ? "" : e.path + " has " + std::to_string(got->size()) + " elements, not " + e.value;
    }
    return "unknown comparison " + e.op;
}

// Reads a replay file. Fixture lines (start, picture, catalogue) come before the first command.
inline Script parse(std::istream& in) {
    Script s;
    std::string raw;
    int n = 0;
    auto fail = [&](const std::string& why) {
        s.error = "line " + std::to_string(n) + ": " + why;
        return s;
    };
    while (std::getline(in, raw)) {
        ++n;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '>') {
            Step st;
            st.text = trim(line.substr(1));
            st.line = n;
            if (st.text.empty()) return fail("a command is missing after >");
            s.steps.push_back(st);
            continue;
        }
        auto w = words(line);
        const std::string& head = w[0];
        const bool fixture = head == "start" || head == "picture" || head == "catalogue";
        if (fixture && !s.steps.empty()) return fail(head + " comes before the first command");
        if (head == "start") {
            s.args.assign(w.begin() + 1, w.end());
        } else if (head == "picture") {
            Picture p;
            if (w.size() < 4) return fail("picture CATEGORY MODEL ROW...");
            try {
                p.category = std::stoi(w[1]);
                p.model = std::stoi(w[2]);
            } catch (const std::exception&) {
                return fail("picture CATEGORY MODEL ROW...");
            }
            p.rows.assign(w.begin() + 3, w.end());
            for (const auto& r : p.rows)
                if (r.size() != p.rows[0].size()) return fail("picture rows differ in length");
            s.pictures.push_back(p);
        } else if (head == "catalogue") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                int a = 0, b = 0;
                char slash = 0;
                std::istringstream cell(w[i]);
                if (!(cell >> a >> slash >> b) || slash != '/' || a < 0 || b < 0) return fail("catalogue PICTURES/VOXELS...");
                s.catalogue.emplace_back(a, b);
            }
        } else if (head == "absent" || head == "png") {
            Step st;
            st.kind = head == "absent" ? Step::Kind::Absent : Step::Kind::Png;
            st.line = n;
            if (w.size() < 2 || (head == "absent" && w.size() != 2) || (head == "png" && w.size() < 3))
                return fail(head == "absent" ? "absent PATH" : "png PATH ROW...");
            st.text = w[1];
            st.rows.assign(w.begin() + 2, w.end());
            s.steps.push_back(st);
        } else {
            if (s.steps.empty() || s.steps.back().kind != Step::Kind::Command) return fail("an expectation needs a command above it");
            // The path runs to the first space outside brackets (filters may hold spaces).
            std::size_t end = 0;
            for (int depth = 0; end < line.size() && (depth > 0 || line[end] != ' '); ++end) {
                if (line[end] == '[') ++depth;
                if (line[end] == ']') --depth;
            }
            Expectation e;
            e.line = n;
            e.path = line.substr(0, end);
            const std::string tail = trim(line.substr(end));
            const auto sp = tail.find(' ');
            e.op = tail.substr(0, sp);
            e.value = sp == std::string::npos ? "" : trim(tail.substr(sp));
            static const char* ops[] = {"", "=", "!=", "<", ">", "has", "count"};
            if (std::find(std::begin(ops), std::end(ops), e.op) == std::end(ops)) return fail("unknown comparison " + e.op);
            if (!e.op.empty() && e.value.empty()) return fail(e.op + " wants a value");
            s.steps.back().expect.push_back(e);
        }
    }
    return s;
}

// $DATA and $ASSETS stand for the session's folders.
inline std::string expand(std::string text, const std::string& data, const std::string& assets) {
    for (const auto& [name, with] : {std::pair<std::string, std::string>{"$DATA", data}, {"$ASSETS", assets}})
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + with.size()))
            text.replace(at, name.size(), with);
    return text;
}

}  // namespace replay
