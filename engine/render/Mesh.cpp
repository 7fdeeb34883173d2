/*
 * Builds the arrays of the built-in shapes and keeps GL copies of a mesh's arrays for drawing.
 * CreatePrimitive has one builder fill a new mesh and then takes its bounds; Primitive keeps one
 * such mesh per name and shares it. Draw goes through Upload, which makes the GL objects when the
 * mesh has none for the present context generation and sends the arrays only while changed_ is
 * set. Code that edits the arrays therefore has to call MarkChanged before the next draw, and
 * RecalculateBounds when positions moved.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Mathf.h"
#include "engine/core/SimMath.h"
#include "engine/render/Gl.h"

namespace engine {

namespace {
// The attribute offsets and the f[0] to f[11] writes in Upload follow this layout, so all three
// have to change together. One vertex takes 12 * 4 = 48 bytes.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

void AddTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.triangles.push_back(a);
    m.triangles.push_back(b);
    m.triangles.push_back(c);
}

// Appends to three arrays at once, so a mesh filled only through here keeps them equally long and
// the returned index fits each. Colours are not added; Upload then fills in white.
uint32_t AddVert(Mesh& m, Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A quad with corners a (uv 0,0), b (1,0), c (1,1), d (0,1), facing n; wound to face n.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    uint32_t i0 = AddVert(m, a, n, {0, 0}), i1 = AddVert(m, b, n, {1, 0});
    uint32_t i2 = AddVert(m, c, n, {1, 1}), i3 = AddVert(m, d, n, {0, 1});
    // The corners may come in either turning order, and the sign of the dot product picks the
    // winding. For BuildQuad, b - a = (1,0,0) and c - a = (1,1,0) give the cross product (0,0,1)
    // against n = (0,0,-1), so the second branch swaps two indices in both triangles.
    Vector3 cr = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(cr, n) >= 0) {
        AddTri(m, i0, i1, i2), AddTri(m, i0, i2, i3);
    } else {
        AddTri(m, i0, i2, i1), AddTri(m, i0, i3, i2);
    }
}

// Lays 17 rows of 25 vertices over the sphere, 425 in all. The last column repeats the positions
// of the first with u = 1 instead of 0, so the texture does not run backwards across the seam.
void BuildSphere(Mesh& m) {
    const int rings = 16, segments = 24;
    const float r = 0.5f;
    for (int i = 0; i <= rings; ++i) {
        float v = float(i) / rings;
        float phi = v * Mathf::PI;  // 0 at the top
        for (int j = 0; j <= segments; ++j) {
            float u = float(j) / segments;
            float th = u * 2 * Mathf::PI;
            Vector3 n{engine::SimMath::Sin(phi) * engine::SimMath::Cos(th), engine::SimMath::Cos(phi),
                      engine::SimMath::Sin(phi) * engine::SimMath::Sin(th)};
            AddVert(m, n * r, n, {u, 1 - v});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Rows are segments + 1 = 25 vertices apart: cell i = 1, j = 2 has a = 27, b = 28, c =
            // 52, d = 53.
            uint32_t a = static_cast<uint32_t>(i * (segments + 1) + j), b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(segments + 1), d = c + 1;
            // Outward winding: cross(b - a, c - a) points away from the centre.
            AddTri(m, a, b, c);
            AddTri(m, b, d, c);
        }
}

// Each face has four vertices of its own, 24 in all, because a corner needs a different normal for
// each of the three faces that meet there.
void BuildCube(Mesh& m) {
    const float h = 0.5f;
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
}

void BuildPlane(Mesh& m) {
    const int n = 10;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            AddVert(m, {-5.0f + j, 0, -5.0f + i}, {0, 1, 0}, {float(j) / n, float(i) / n});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            uint32_t a = static_cast<uint32_t>(i * (n + 1) + j), b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(n + 1), d = c + 1;
            // Facing +y: cross(c - a, b - a) = cross(+z, +x) = +y.
            AddTri(m, a, c, b);
            AddTri(m, b, c, d);
        }
}

void BuildQuad(Mesh& m) {
    AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
}

void BuildCylinder(Mesh& m) {
    const int segments = 24;
    const float r = 0.5f, h = 1.0f;
    // Each column adds its bottom vertex and then its top one, so column j owns indices 2j and 2j
    // + 1. The index loop below counts on these pairs being the first vertices of the mesh.
    for (int j = 0; j <= segments; ++j) {
        float u = float(j) / segments, th = u * 2 * Mathf::PI;
        Vector3 n{engine::SimMath::Cos(th), 0, engine::SimMath::Sin(th)};
        AddVert(m, {n.x * r, -h, n.z * r}, n, {u, 0});
        AddVert(m, {n.x * r, h, n.z * r}, n, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = static_cast<uint32_t>(j * 2), b = a + 1, c = a + 2, d = a + 3;
        // Outward: cross(b - a, c - a) with b up and c along the angle.
        Vector3 cr = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (Vector3::Dot(cr, m.normals[a]) >= 0) {
            AddTri(m, a, b, c), AddTri(m, b, d, c);
        } else {
            AddTri(m, a, c, b), AddTri(m, b, c, d);
        }
    }
    // The caps repeat the rim positions with vertices of their own, since their normals point
    // along y while those of the side point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vector3 n{0, cap ? 1.0f : -1.0f, 0};
        uint32_t centre = AddVert(m, {0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int j = 0; j <= segments; ++j) {
            float th = float(j) / segments * 2 * Mathf::PI;
            AddVert(m, {engine::SimMath::Cos(th) * r, y, engine::SimMath::Sin(th) * r}, n,
                    {0.5f + engine::SimMath::Cos(th) * 0.5f, 0.5f + engine::SimMath::Sin(th) * 0.5f});
        }
        for (int j = 0; j < segments; ++j) {
            uint32_t a = first + static_cast<uint32_t>(j), b = a + 1;
            Vector3 cr =
                Vector3::Cross(m.vertices[a] - m.vertices[centre], m.vertices[b] - m.vertices[centre]);
            // The rim runs from +x towards +z, which turns the cross product to -y for both caps.
            // The bottom cap keeps the order and the top cap swaps it.
            if (Vector3::Dot(cr, n) >= 0)
                AddTri(m, centre, a, b);
            else
                AddTri(m, centre, b, a);
        }
    }
}
}  // namespace

Mesh::~Mesh() {
    // GL names mean something only in the context that made them. Under a later generation the
    // same numbers may belong to other objects, so they are dropped without a delete.
    if (generation_ == gl::ContextGeneration() && vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
}

// The bounds keep their old values until RecalculateBounds is called.
void Mesh::Clear() {
    vertices.clear(), normals.clear(), uv.clear(), colors.clear(), triangles.clear();
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Starting from a vertex and not from zero keeps the origin out of the box: a single vertex at
    // (5,5,5) gives (5,5,5) for both corners.
    boundsMin = boundsMax = vertices[0];
    for (auto& v : vertices) {
        boundsMin = {std::min(boundsMin.x, v.x), std::min(boundsMin.y, v.y), std::min(boundsMin.z, v.z)};
        boundsMax = {std::max(boundsMax.x, v.x), std::max(boundsMax.y, v.y), std::max(boundsMax.z, v.z)};
    }
}

void Mesh::Upload() const {
    // Names from an earlier generation are overwritten, not deleted. The capacities return to 0 so
    // that the new buffers get their storage below, and changed_ forces a full upload.
    if (generation_ != gl::ContextGeneration() || !vao_) {
        generation_ = gl::ContextGeneration();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        vboCapacity_ = iboCapacity_ = 0;
        // The vertex array object records the index buffer binding and the attribute layout, so
        // later draws only need to bind vao_.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(float) * kFloatsPerVertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 6));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 8));
        changed_ = true;
    }
    if (!changed_) return;
    static thread_local std::vector<float> buf;
    buf.resize(vertices.size() * kFloatsPerVertex);
    for (size_t i = 0; i < vertices.size(); ++i) {
        float* f = &buf[i * kFloatsPerVertex];
        // Optional arrays may be shorter than vertices; each missing entry gets its default here,
        // so the loop never reads past their ends.
        Vector3 n = i < normals.size() ? normals[i] : Vector3::up();
        Vector2 t = i < uv.size() ? uv[i] : Vector2{};
        Color c = i < colors.size() ? colors[i] : Color::white();
        f[0] = vertices[i].x, f[1] = vertices[i].y, f[2] = vertices[i].z;
        f[3] = n.x, f[4] = n.y, f[5] = n.z, f[6] = t.x, f[7] = t.y;
        f[8] = c.r, f[9] = c.g, f[10] = c.b, f[11] = c.a;
    }
    glBindVertexArray(vao_);
    // The GL_ARRAY_BUFFER binding is not part of the vertex array object and has to be set again;
    // the index buffer comes back with vao_.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t vbytes = buf.size() * sizeof(float), ibytes = triangles.size() * sizeof(uint32_t);
    // Storage at least doubles when it has to grow, so a mesh that gains a few vertices per frame
    // rarely reallocates. With room for 100 vertices (4800 bytes), a 101st needs 4848 and the
    // buffer becomes 9600.
    if (vbytes > vboCapacity_) {
        vboCapacity_ = std::max(vbytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), buf.data());
    if (ibytes > iboCapacity_) {
        iboCapacity_ = std::max(ibytes, iboCapacity_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (ibytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), triangles.data());
    changed_ = false;
}

void Mesh::Draw() const {
    if (!gl::HasContext() || triangles.empty()) return;
    Upload();
    glBindVertexArray(vao_);
    // The count is read from the array as it is now, so it matches the uploaded indices only if
    // MarkChanged followed the last edit.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(const std::string& name) {
    auto m = std::make_shared<Mesh>();
    if (name == "sphere")
        BuildSphere(*m);
    else if (name == "cube")
        BuildCube(*m);
    else if (name == "plane")
        BuildPlane(*m);
    else if (name == "quad")
        BuildQuad(*m);
    else if (name == "cylinder")
        BuildCylinder(*m);
    else
        return nullptr;
    m->name = name;
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
    // The map is never freed, so its meshes outlive any one context and Upload remakes their
    // buffers for a new generation. Names that match no shape are not stored.
    static auto* cache = new std::map<std::string, std::shared_ptr<Mesh>>();
    auto it = cache->find(name);
    if (it != cache->end()) return it->second;
    auto m = CreatePrimitive(name);
    if (m) (*cache)[name] = m;
    return m;
}

}  // namespace engine
