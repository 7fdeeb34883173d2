/*
 * Turns pairs of GLSL files into shaders. Find resolves a name to a path and reads both stages;
 * the constructor takes render state and property defaults from their "//!" lines. GL work is
 * separate: Find runs Prepare when a context is there, otherwise Bind does so on first use, and
 * again when the context generation has changed. Build then links the program and records its
 * active uniforms under process-wide property ids. Directives use the same ids, so a declared
 * default and the uniform of that name meet under one number.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/EngineContext.h"
#include "engine/core/InputBudget.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

// An id is the index of its name in names. Slot 0 holds the empty placeholder, so the first name
// registered gets id 1 and 0 never stands for a property.
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};
};
PropertyTable& Properties() {
    static auto* t = new PropertyTable();  // lives for the whole process
    return *t;
}

// Loaded shaders by file path; programs outlive engine contexts (the GL context is per process).
std::map<std::string, std::shared_ptr<Shader>>& Cache() {
    static auto* c = new std::map<std::string, std::shared_ptr<Shader>>();
    return *c;
}

// False with the reason when the file is there but cannot be used (too large, unreadable).
bool ReadFile(const std::string& path, std::string& out, std::string& why) {
    if (ReadFileBounded(path, budget::kShaderBytes, out, why)) return true;
    std::error_code ec;
    // An empty reason means the file does not exist; Find relies on that to choose between its
    // "not found" message and the reading error.
    why = std::filesystem::exists(path, ec) ? CutForMessage(path, budget::kEchoPathBytes) + " " + why : "";
    return false;
}

bool ParseFactor(const std::string& s, BlendFactor& f) {
    static const std::map<std::string, BlendFactor> names{
        {"Zero", BlendFactor::Zero},         {"One", BlendFactor::One},
        {"SrcAlpha", BlendFactor::SrcAlpha}, {"OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha},
        {"DstAlpha", BlendFactor::DstAlpha}, {"OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha},
        {"SrcColor", BlendFactor::SrcColor}, {"OneMinusSrcColor", BlendFactor::OneMinusSrcColor},
        {"DstColor", BlendFactor::DstColor}, {"OneMinusDstColor", BlendFactor::OneMinusDstColor}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    f = it->second;
    return true;
}

// Reads two or four factor names. With two, as in "SrcAlpha OneMinusSrcAlpha", the alpha channel
// takes the colour factors; with three, the empty fourth matches no factor and the line is
// refused. enabled is set last, so a refused line does not switch blending on.
bool ParseBlend(std::istringstream& in, BlendState& b) {
    std::string a, c, d, e;
    in >> a >> c >> d >> e;
    if (!ParseFactor(a, b.srcColor) || !ParseFactor(c, b.dstColor)) return false;
    if (d.empty()) {
        b.srcAlpha = b.srcColor, b.dstAlpha = b.dstColor;
    } else if (!ParseFactor(d, b.srcAlpha) || !ParseFactor(e, b.dstAlpha)) {
        return false;
    }
    b.enabled = true;
    return true;
}

// The stage prefixes put on the log here are matched by Shader::Build, which swaps them for file
// names, so change both places together. Returns 0 on failure, with the GL shader already deleted.
unsigned Compile(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Ids are handed out in order of first use, so they can differ from run to run and must not be
// saved.
int Shader::PropertyToID(const std::string& name) {
    auto& t = Properties();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.names.push_back(name);
    t.ids.emplace(name, id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    auto& t = Properties();
    static const std::string none;
    return id > 0 && id < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id)] : none;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name, std::string* why) {
    auto fail = [&](const std::string& what) {
        const std::string said = "'" + CutForMessage(name) + "'" + what;
        if (why)
            *why = said;
        else
            Ctx().log.Error("[Shader] " + said);
        return std::shared_ptr<Shader>();
    };
    std::string file = name;
    for (auto& ch : file)
        if (ch == '/') ch = '_';
    std::string error;
    std::string base = Ctx().resources().FilePath("shaders/" + file, "", &error);
    if (base.empty()) return fail(": " + error);
    auto& cache = Cache();
    if (auto it = cache.find(base); it != cache.end()) return it->second;
    std::string vs, fs, readError;
    if (!ReadFile(base + ".vert", vs, readError) || !ReadFile(base + ".frag", fs, readError)) {
        if (!readError.empty()) return fail(": " + readError);
        return fail(" not found: expected " + CutForMessage(base, budget::kEchoPathBytes) + ".vert and " +
                    CutForMessage(base, budget::kEchoPathBytes) + ".frag");
    }
    auto shader = std::make_shared<Shader>(name, std::move(vs), std::move(fs));
    // Must come before Prepare: Build names the files by files_ in its messages and falls back to
    // the shader name while it is empty.
    shader->files_ = "shaders/" + file;
    if (gl::HasContext()) {
        std::string log;
        if (!shader->Prepare(log)) return fail(" does not build: " + log);
    }
    cache[base] = shader;
    return shader;
}

bool Shader::FindAll(std::vector<std::string>& errors) {
    // "Unlit_Color.vert" is the shader "Unlit/Color".
    std::vector<std::string> names;
    std::error_code failed;
    for (const auto& e :
         std::filesystem::directory_iterator(Ctx().resources().assetRoot() + "/shaders", failed)) {
        std::string stem = e.path().stem().string();
        if (e.path().extension() != ".vert") continue;
        // Only the first '_' is turned back: "Hidden_A_B.vert" becomes "Hidden/A_B", which Find
        // maps to the same file again. Where the '/' really stood therefore affects only the name
        // shown.
        if (auto at = stem.find('_'); at != std::string::npos) stem[at] = '/';
        names.push_back(stem);
    }
    // When the folder cannot be opened the iterator starts at its end, so the loop above ran zero
    // times and the error shows up here.
    if (failed) {
        errors.push_back("[Shader] the shader folder cannot be read: " + failed.message());
        return false;
    }
    std::sort(names.begin(), names.end());
    const size_t before = errors.size();
    for (const std::string& name : names) {
        std::string why;
        if (!Find(name, &why)) errors.push_back("[Shader] " + why);
    }
    return errors.size() == before;
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)), vs_(std::move(vertexSource)), fs_(std::move(fragmentSource)) {
    depthFunc_ = GL_LEQUAL;
    cull_ = GL_BACK;
    // The vertex source is parsed first, so where both files give the same directive, a valid one
    // in the fragment file wins. depthFunc_ and cull_ are set before this because the class gives
    // them no initial value.
    ParseDirectives(vs_);
    ParseDirectives(fs_);
}

Shader::~Shader() {
    // A program from an earlier context generation went with that context, and its number may now
    // belong to another program, so only one built in the current generation is deleted.
    if (program_ && generation_ == gl::ContextGeneration()) glDeleteProgram(program_);
}

void Shader::ParseDirectives(const std::string& source) {
    std::istringstream lines(source);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        auto pos = line.find("//!");
        if (pos == std::string::npos) continue;
        std::istringstream in(line.substr(pos + 3));
        std::string key;
        in >> key;
        bool ok = true;
        if (key == "queue") {
            ok = static_cast<bool>(in >> queue_);
        } else if (key == "blend") {
            ok = ParseBlend(in, blend_);
        } else if (key == "inplace") {
            ok = ParseBlend(in, inPlace_);
        } else if (key == "alpha") {
            std::string prop;
            ok = static_cast<bool>(in >> prop);
            if (ok) alphaProperty_ = PropertyToID(prop);
        } else if (key == "zwrite") {
            std::string v;
            in >> v;
            zWrite_ = v != "off";
        } else if (key == "ztest") {
            std::string v;
            in >> v;
            // An unknown or missing word gives GL_LEQUAL and no error; zwrite and cull likewise
            // fall back to on and GL_BACK.
            depthFunc_ = v == "always" ? GL_ALWAYS : v == "less" ? GL_LESS : GL_LEQUAL;
        } else if (key == "cull") {
            std::string v;
            in >> v;
            cull_ = v == "off" ? 0u : v == "front" ? GL_FRONT : GL_BACK;
        } else if (key == "prop") {
            std::string prop, kind;
            in >> prop >> kind;
            ShaderPropertyDefault d;
            if (kind == "float") {
                d.kind = ShaderPropertyDefault::Kind::Float;
                ok = static_cast<bool>(in >> d.value.x);
            } else if (kind == "color" || kind == "vector") {
                d.kind = ShaderPropertyDefault::Kind::Vector;
                ok = static_cast<bool>(in >> d.value.x >> d.value.y >> d.value.z >> d.value.w);
            } else if (kind == "texture") {
                // Without a name the read leaves d.texture at its initial "white", so "//! prop
                // _MainTex texture" is accepted.
                d.kind = ShaderPropertyDefault::Kind::Texture;
                in >> d.texture;
            } else {
                ok = false;
            }
            if (ok && !prop.empty()) defaults_[PropertyToID(prop)] = d;
        } else {
            ok = false;
        }
        // Sources are parsed even when no engine context is current; there is then no log to write
        // to, and a bad line is passed over silently.
        if (!ok && EngineContext::HasCurrent())
            Ctx().log.Error("[Shader] '" + name_ + "' line " + std::to_string(lineNo) + ": bad directive '" +
                            CutForMessage(line.substr(pos)) + "'");
    }
}

bool Shader::isValid() {
    return Bind();
}

unsigned Shader::program() {
    return Bind() ? program_ : 0;
}

bool Shader::Bind() {
    // One attempt per context generation: Prepare stores the generation even on failure, so a
    // broken shader is neither rebuilt nor logged again on each draw. An empty log marks a missing
    // context, which is not reported.
    if (generation_ != gl::ContextGeneration()) {
        std::string log;
        if (!Prepare(log) && !log.empty() && EngineContext::HasCurrent())
            Ctx().log.Error("[Shader] '" + name_ + "' does not build: " + log);
    }
    if (failed_ || !program_) return false;
    glUseProgram(program_);
    return true;
}

bool Shader::Prepare(std::string& log) {
    // Dropped without glDeleteProgram: Prepare runs on a new shader or after a generation change,
    // when the old number belongs to the earlier context.
    program_ = 0;
    failed_ = false;
    generation_ = gl::ContextGeneration();
    if (!gl::HasContext()) {
        failed_ = true;
        return false;
    }
    Build(log);
    return !failed_ && program_;
}

bool Shader::Build(std::string& log) {
    GLuint p = gl::BuildProgram(vs_, fs_, log);
    if (!p) {
        failed_ = true;
        // The compiler's words, with the file they are about.
        const std::string stem = files_.empty() ? name_ : files_;
        // For "Unlit/Color" loaded by Find, a leading "vertex shader: " becomes
        // "shaders/Unlit_Color.vert: ".
        for (auto [stage, file] : {std::pair<const char*, std::string>{"vertex shader: ", stem + ".vert: "},
                                   {"fragment shader: ", stem + ".frag: "},
                                   {"link: ", "linking " + stem + ".vert and .frag: "}})
            if (log.rfind(stage, 0) == 0) log = file + log.substr(std::string(stage).size());
        while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
        return false;
    }
    program_ = p;
    uniforms_.clear();
    samplers_.clear();
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    glUseProgram(p);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char nameBuf[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof nameBuf, nullptr, &size, &type, nameBuf);
        std::string n = nameBuf;
        // GL reports an array as "_Points[0]"; the id is taken from "_Points", while the location
        // is looked up by the full reported name.
        if (auto b = n.find('['); b != std::string::npos) n = n.substr(0, b);
        Uniform u;
        u.location = glGetUniformLocation(p, nameBuf);
        u.type = type;
        if (type == GL_SAMPLER_2D) {
            // Each sampler gets the next unit, 0, 1, 2 and so on, stored in the program once; a
            // draw then only has to bind its texture to that unit. This needs p in use, hence
            // glUseProgram before the loop.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        int id = PropertyToID(n);
        uniforms_[id] = u;
        if (u.unit >= 0) samplers_.emplace_back(id, u);
    }
    placesByModelAndView_ = FindUniform(ShaderIds::ObjectToWorld()) && FindUniform(ShaderIds::MatrixVP());
    uniformsStamp_.Bump();
    return gl::Check(("building shader " + name_).c_str());
}

// The pointer goes into uniforms_, which the next successful Build clears, so do not keep it
// beyond a change of uniformsStamp().
const Shader::Uniform* Shader::FindUniform(int id) const {
    auto it = uniforms_.find(id);
    return it == uniforms_.end() ? nullptr : &it->second;
}

namespace gl {

unsigned BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, log) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only flagged by this and go when the program does, so neither path
    // below has them left to free.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log = std::string("link: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace gl

}  // namespace engine
