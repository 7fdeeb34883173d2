#pragma once
// Triangle meshes: positions, normals, texture coordinates, vertex colours and indices.
// Front faces wind clockwise as seen from the side they face (cross(b - a, c - a) points out).
// GL buffers are made on the first draw and remade after MarkChanged().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/ChangeStamp.h"
#include "engine/scene/Fields.h"

namespace engine {

class Mesh {
  public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;     // optional (default up)
    std::vector<Vector2> uv;          // optional (default 0)
    std::vector<Color> colors;        // optional (default white)
    std::vector<uint32_t> triangles;  // three indices per triangle

    std::string name;
    // Call after changing the arrays; the next draw uploads them again.
    void MarkChanged() {
        changed_ = true;
        stamp_.Bump();
    }
    // Changes with every MarkChanged: the arrays a draw uses are the same while it stays.
    uint64_t stamp() const { return stamp_.value(); }
    void Clear();
    // Local bounds, from the vertices.
    void RecalculateBounds();
    Vector3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
    Vector3 boundsMin, boundsMax;

    // Binds and draws the whole mesh with the bound program (needs a GL context).
    void Draw() const;

    // Shared built-in shapes: "sphere" (diameter 1), "cube" (side 1), "plane" (10 x 10 in x-z,
    // facing +y), "quad" (1 x 1 in x-y, facing -z), "cylinder" (height 2, diameter 1, along y).
    // Null for any other name. The same object is returned every time: do not change it.
    static std::shared_ptr<Mesh> Primitive(const std::string& name);
    // A new mesh of a built-in shape that the caller owns.
    static std::shared_ptr<Mesh> CreatePrimitive(const std::string& name);

  private:
    void Upload() const;
    mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    mutable int generation_ = -1;
    mutable bool changed_ = true;
    mutable size_t vboCapacity_ = 0, iboCapacity_ = 0;
    ChangeStamp stamp_;
};

template <>
struct AssetTraits<Mesh> {
    static constexpr const char* name = "Mesh";
};

}  // namespace engine
