#pragma once
// A GL ES 3.0 program built from two files under assets/shaders/: the shader "Unlit/Color" is
// assets/shaders/Unlit_Color.vert and assets/shaders/Unlit_Color.frag (every '/' of the name
// becomes '_'). Both files start with "#version 300 es".
//
// Lines of the form "//! ..." in either file declare what GLSL cannot:
//   //! queue 3000                          default render queue of materials made from it
//   //! blend SrcAlpha OneMinusSrcAlpha [One OneMinusSrcAlpha]   blend factors (colour [, alpha])
//   //! zwrite off      //! ztest always|lequal|less      //! cull off|back|front
//   //! inplace One OneMinusSrcAlpha       a blit of a texture onto itself is done by drawing
//                                          with "_InPlace" = 1 and these blend factors
//   //! prop _Color color 1 1 1 1          default of a material property (color, vector,
//   //! prop _Value float 0.5               float, or texture white|black|clear|gray|bump)
//   //! prop _MaskTex texture clear
//
// Uniforms the renderer sets on every draw: _ObjectToWorld (mat4), _MatrixVP (mat4),
// _WorldSpaceCameraPos (vec3), _LightDir (vec3, towards the light), _LightColor (vec4),
// _Ambient (vec4), _MainTex_ST (vec4: xy scale, zw offset), _InPlace (float), _Time (vec4: t/20, t, 2t, 3t).
// Vertex attributes: location 0 position, 1 normal, 2 uv, 3 colour.
//
// Sources are read by Find; where a GL device is there, Find also compiles and links the program,
// so that a source that does not build is told where it is loaded (a material, a view), in every
// mode, and not only when something is first drawn with it. Without a device the program is
// built on first use.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/render/ChangeStamp.h"

namespace engine {

enum class BlendFactor {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor
};

struct BlendState {
    bool enabled = false;
    BlendFactor srcColor = BlendFactor::One, dstColor = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::Zero;
};

struct ShaderPropertyDefault {
    enum class Kind { Float, Vector, Texture } kind = Kind::Float;
    Vector4 value;  // float in x
    std::string texture = "white";
};

class Shader {
  public:
    // The shader by name, loaded once per asset folder; null when its files are missing or,
    // with a GL device, do not build: the reason, naming the file, goes to `why` where given,
    // else to the log.
    static std::shared_ptr<Shader> Find(const std::string& name, std::string* why = nullptr);
    // Finds, and so builds, every shader under assets/shaders/, also those that only code names
    // (a blit, the paint overlay); false with one message per shader that does not build.
    static bool FindAll(std::vector<std::string>& errors);
    // A process-wide id for a property name; the same name always gives the same id.
    static int PropertyToID(const std::string& name);
    static const std::string& PropertyName(int id);

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& name() const { return name_; }

    // Render state declared by the sources.
    int renderQueue() const { return queue_; }
    const BlendState& blend() const { return blend_; }
    bool zWrite() const { return zWrite_; }
    unsigned depthFunc() const { return depthFunc_; }  // a GL enum; GL_ALWAYS disables the test
    unsigned cullFace() const { return cull_; }        // 0 = off, else GL_BACK / GL_FRONT
    bool supportsInPlace() const { return inPlace_.enabled; }
    const BlendState& inPlaceBlend() const { return inPlace_; }
    // The colour property whose alpha, times the vertex alpha, is every fragment's alpha
    // ("//! alpha _Color"); -1 when the sources do not say.
    int alphaProperty() const { return alphaProperty_; }
    const std::unordered_map<int, ShaderPropertyDefault>& defaults() const { return defaults_; }

    // Compiles and links on first call (logs and returns false on failure).
    bool Bind();
    bool isValid();
    unsigned program();

    struct Uniform {
        int location = -1;
        unsigned type = 0;  // GL type
        int unit = -1;      // texture unit of a sampler
    };
    // The active uniform for a property id, or null.
    const Uniform* FindUniform(int id) const;
    const std::vector<std::pair<int, Uniform>>& samplers() const { return samplers_; }
    // Taken anew whenever the active uniforms change (each build): answers worked out from
    // them hold while it is the same.
    uint64_t uniformsStamp() const { return uniformsStamp_.value(); }
    // Has both "_ObjectToWorld" and "_MatrixVP": places its vertices by the model and view.
    bool placesByModelAndView() const { return placesByModelAndView_; }

  private:
    void ParseDirectives(const std::string& source);
    // Builds for the current GL context; false with the reason, naming the file, in `log`.
    bool Prepare(std::string& log);
    bool Build(std::string& log);

    std::string name_, vs_, fs_;
    std::string files_;  // "shaders/Unlit_Color", for messages
    int queue_ = 2000;
    BlendState blend_;
    BlendState inPlace_;
    bool zWrite_ = true;
    int alphaProperty_ = -1;
    unsigned depthFunc_;
    unsigned cull_;
    std::unordered_map<int, ShaderPropertyDefault> defaults_;

    unsigned program_ = 0;
    int generation_ = -1;
    bool failed_ = false;
    std::unordered_map<int, Uniform> uniforms_;
    std::vector<std::pair<int, Uniform>> samplers_;
    ChangeStamp uniformsStamp_;
    bool placesByModelAndView_ = false;
};

}  // namespace engine
