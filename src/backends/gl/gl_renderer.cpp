// The frame: cameras by depth with instanced opaque meshes and one sorted pass of 2D pieces, then the interface.
#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "backends/gl/fonts.h"
#include "backends/gl/gl_api.h"
#include "backends/gl/glyph_atlas.h"
#include "backends/gl/number_grid_painter.h"
#include "backends/gl/shaders.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/render/render.h"
#include "platform/ui/frame_damage.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_registry.h"
#include "platform/ui/world_text.h"

namespace pg::gl {

namespace {

// Sprite, particle and interface vertices share one layout and program.
struct SpriteVertex {
    float pos[3];
    float rect[4];  // uv rect of a tiled sprite; width 0: tile already is the uv
    float tile[2];
    std::uint8_t color[4];
};
// The four members take 12 + 16 + 8 + 4 bytes, so 40 means there is no padding. The size doubles
// as the stride in spriteLayout, so a new field needs its own attribute there and a new number
// here.
static_assert(sizeof(SpriteVertex) == 40);

struct TextVertex {
    float pos[2];
    float uv[2];
};

struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// Turns a 0..1 channel into a byte, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128. The first
// test is written as a negation so that NaN, which fails every comparison, also becomes 0 instead
// of reaching the cast.
std::uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

void setColor(SpriteVertex& v, Color c) {
    v.color[0] = toByte(c.r);
    v.color[1] = toByte(c.g);
    v.color[2] = toByte(c.b);
    v.color[3] = toByte(c.a);
}

// Determinant of the upper-left 3 x 3 part, without the translation. Its sign is what
// collectMeshes wants: a scale of (-1, 1, 1) gives -1, which means the transform mirrors the mesh
// and reverses its winding.
float det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// False when the box lies wholly outside one side of the view (its eight corners in clip space).
bool inView(const Bounds& b, const Mat4& viewProj) {
    // One counter for each side of the clip volume. A box is rejected when all eight corners lie
    // beyond the same side; corners spread over different sides keep it. The test is therefore
    // conservative: a box near a corner of the view may pass although nothing of it shows, but one
    // that reaches into the view is not dropped.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        // The three low bits of k choose the sign on each axis, so k = 5 (binary 101) is the
        // corner at +x, -y, +z, and 0 to 7 visits every corner once.
        const Vec3 e{(k & 1) ? b.extents.x : -b.extents.x, (k & 2) ? b.extents.y : -b.extents.y,
                     (k & 4) ? b.extents.z : -b.extents.z};
        const Vec3 p = b.center + e;
        const Vec4 c = viewProj.multiply({p.x, p.y, p.z, 1});
        // Comparing with w instead of dividing by it keeps the test valid for corners behind a
        // perspective camera, where w is zero or negative and a division would flip or blow up the
        // result.
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

bool layerVisible(const Camera& cam, const GameObject& o) {
    // Bit n of the culling mask shows layer n. The layer is masked to 0..31 because shifting a
    // 32-bit value by 32 or more is undefined; layer 33 would thus read bit 1.
    return (cam.cullingMask() >> (static_cast<unsigned>(o.layer()) & 31u)) & 1u;
}

// A blended mesh goes into the sorted pass with the sprites.
bool blendedMaterial(const Material& m) { return m.shader() == "Sprites/Default" || m.color().a < 0.999f; }

// Counts rendered frames and engine frames alike in render, and is also the age in rendered frames
// after which collectGarbage drops the geometry of an unused text.
constexpr int kGcInterval = 120;

}  // namespace

// Holds the GL objects, the GPU copies of model resources and the scratch lists of one frame.
// render first brings text geometry and the glyph atlas up to date, then asks the damage tracker
// what to redraw, then runs drawCamera for each camera and drawUi on top. The cameras and the
// interface share the commands list and refill it in turn, so one must be drawn before the next is
// collected.
struct GlRenderer::Impl {
    // ---------- GL objects ----------
    struct MeshProgram {
        GLuint id = 0;
        // A location of -1 is what GL reports for a uniform the linked program does not use, and
        // setting -1 is silently ignored. That lets useMeshProgram set the same list for every
        // surface shader without asking which ones exist.
        GLint viewProj = -1, texST = -1, color = -1, mainTex = -1, hasTex = -1, time = -1, camPos = -1,
              viewForward = -1, ortho = -1, ambient = -1, lightDir = -1, lightColor = -1, lightCount = -1,
              gloss = -1;
        // Compared with CameraState::stamp, which starts from 1, so the initial 0 matches no
        // camera and the first use of a program sets its uniforms.
        std::uint64_t cameraStamp = 0;  // camera uniforms set for this pass already
    };
    static constexpr std::size_t kSurfaces = static_cast<std::size_t>(SurfaceShader::Count);
    std::array<MeshProgram, 2 * kSurfaces> meshPrograms;  // opaque looks, then their blended twins
    GLuint spriteProgram = 0;
    GLint spriteViewProj = -1, spriteTex = -1;
    GLuint textProgram = 0;
    GLint textMvp = -1, textColor = -1;

    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int width = 0, height = 0;
    bool intoWindow = false;  // draws into framebuffer 0 instead of fbo
    bool hasTarget = false;
    GLuint target() const { return intoWindow ? 0 : fbo; }

    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint quadIbo = 0;
    // Quads the shared index buffer covers at present. Sprites, particles and texts draw through
    // these indices, so ensureQuads must have been called with at least their quad count before
    // the draw.
    std::size_t quadCapacity = 0;
    GLuint instanceVbo = 0;
    GLuint whiteTex = 0, discTex = 0;
    // 2048 is the least that OpenGL ES 3.0 allows; init replaces it with the limit of the actual
    // GPU.
    GLint maxTextureSize = 2048;

    GlyphAtlas atlas;
    // The text face's common characters are made in the first frame drawn, where the first screen is
    // being built anyway, so a later screen showing them (a picture's numbers) does not render them
    // inside its own first frame.
    static constexpr std::u32string_view kWarmGlyphs =
        U"0123456789 abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,:;!?'\"%+-/()&#";
    bool glyphsWarmed = false;
    NumberGridPainter numberGrids;
    bool ready = false;
    bool checkErrors = false;
    int errorCount = 0;
    std::string firstError;
    std::uint64_t frame = 0;
    std::uint64_t lastGcEngineFrame = 0;
    std::uint64_t cameraStamp = 0;
    FrameStats stats;
    DrawCounters counters;
    float time = 0;

    // ---------- drawing only what changed ----------
    FrameDamage damage;
    bool trackChanges = false;
    bool partial = false;  // this frame draws only inside the area below
    // The damaged area in target pixels, with the lower edges included and the upper edges
    // excluded, so a width is ax1 - ax0. render sets it for every frame it draws.
    int ax0 = 0, ay0 = 0, ax1 = 0, ay1 = 0;
    int px0 = 0, py0 = 0, px1 = 0, py1 = 0;  // drawn since the last present; empty while px1 <= px0
    // The atlas generation the last frame was prepared with. When it differs, pixels already on
    // the target may still be right, but the glyph positions behind them are not, so render asks
    // for a full redraw.
    std::uint64_t atlasGeneration = 0;
    std::vector<Camera*> cameras;

    // ---------- caches of the model's resources ----------
    struct TextureEntry {
        GLuint id = 0;
        // Weak, so the cache does not keep a texture alive. It also tells a living texture from a
        // new one that was allocated at the same address, which the raw pointer used as the key
        // cannot do.
        std::weak_ptr<Texture> owner;
        // All bits set stands for nothing uploaded yet, so the first comparison with a real
        // revision leads to an upload.
        std::uint64_t revision = ~0ull;
        std::uint64_t imageHistory = 0, imageRevision = ~0ull, settingsRevision = ~0ull;
        int w = -1, h = -1;
        PixelFormat format = PixelFormat::RGBA32;
        // False until an upload succeeds, and again when the image is empty or too large. While it
        // is false, texture() hands out the white texture instead of an id without content.
        bool usable = false;
        // Drawn only by the interface so far: no mipmaps (its images show near their own size), which
        // spares their making on every upload. A first use in the world uploads it again with them.
        bool interfaceOnly = true;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, TextureEntry> textures;

    struct MeshEntry {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::weak_ptr<Mesh> owner;
        std::uint64_t revision = ~0ull;
        bool valid = false;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes;

    // Copies of what the glyph layout depends on, next to the geometry built from it. textEntry
    // compares them with the text and rebuilds on a difference. Colour and transform are absent on
    // purpose: they are passed as uniforms at draw time, so a fading or moving text keeps its
    // vertices.
    struct TextEntry {
        std::string text, font;
        int fontSize = 0, alignment = 0, bestFitMin = 0, bestFitMax = 0;
        bool wrap = false, bestFit = false;
        float lineSpacing = 0;
        Rect rect;
        std::uint64_t atlasGeneration = 0;
        GLuint vao = 0, vbo = 0;
        int glyphs = 0;
        std::uint64_t lastUsed = 0;
    };
    // Keyed by address with no owner to ask. A different text at a reused address is caught by the
    // field comparison in textEntry, and entries of texts that are gone leave by age in
    // collectGarbage.
    std::unordered_map<const Text*, TextEntry> texts;

    // ---------- per-frame scratch, kept to reuse its memory ----------
    struct BatchKey {
        // Points into the meshes map. An unordered_map does not move its elements when it grows,
        // so the pointer holds until collectGarbage erases the entry.
        const MeshEntry* mesh;
        const Material* material;
        // Part of the key because the front-face winding is set once per draw call: mirrored and
        // plain copies of one mesh cannot share a call.
        bool mirrored;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& k) const {
            return std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material) ^ (k.mirrored ? 0x9e37u : 0u);
        }
    };
    struct Batch {
        BatchKey key{};
        std::vector<Mat4> matrices;
        std::size_t firstInstance = 0;
        float nearest = 0;
        std::uint64_t pass = 0;  // the collection that last filled it
    };
    // A batch keeps its slot (and its matrix buffer) from frame to frame, so a steady scene finds
    // every batch without inserting anything; a scene that keeps making materials is cleared now
    // and then. Batches no longer drawn let their buffers go with the garbage collection.
    static constexpr std::size_t kMaxBatchSlots = 1024;
    std::uint64_t lastGcPass = 0;
    bool wholeSinceGc = false;  // a whole frame was drawn since: every batch in view was filled
    // Slots of this collection's batches, nearest batch first; drawOpaque walks it.
    std::vector<std::size_t> batchOrder;
    std::vector<std::pair<float, std::uint32_t>> depthKeys;
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> batchIndex;
    std::vector<Batch> batches;
    std::vector<std::size_t> activeBatches;  // slots filled by this collection
    std::uint64_t collectPass = 0;
    // Model matrices for one camera, uploaded in one piece. The blended meshes come first, in the
    // order they were found, followed by one contiguous run for each opaque batch.
    std::vector<Mat4> instanceData;

    enum class ItemKind : std::uint8_t { Mesh, Sprite, Text, Particles, Numbers };
    struct SortItem {
        int layer = 0, order = 0;
        float depth = 0;
        std::uint32_t seq = 0;
        ItemKind kind = ItemKind::Sprite;
        // The real type follows from kind: Material for Mesh, SpriteRenderer for Sprite, WorldText
        // for Text, ParticleSystem for Particles, NumberGrid for Numbers. It must be stored from a
        // pointer of exactly that type, since drawing casts straight back from void.
        const void* object = nullptr;
        std::size_t instance = 0;  // blended meshes: their matrix in instanceData
        const MeshEntry* mesh = nullptr;
        bool mirrored = false;
    };
    std::vector<SortItem> sortItems;

    struct DrawCommand {
        enum Kind : std::uint8_t { Quads, Triangles, TextDraw, MeshDraw, NumbersDraw } kind = Quads;
        GLuint texture = 0;
        // The unit depends on kind. For Quads both numbers count quads, which become six indices
        // apiece; for Triangles they count vertices, because the interface draws without indices.
        std::size_t first = 0, count = 0;
        // Points into sortItems, and ui points into uiItems, so neither list may grow or be
        // reordered between filling the commands and drawing them.
        const SortItem* item = nullptr;
        const UiDrawItem* ui = nullptr;
        bool clipped = false;
        Rect clip;
    };
    std::vector<DrawCommand> commands;
    std::vector<SpriteVertex> spriteVerts;
    std::vector<SpriteVertex> uiVerts;
    std::vector<Vec2> uiPoly;  // fill outline of the image being added, reused
    std::vector<UiDrawItem> uiItems;
    std::vector<TextVertex> textScratch;
    std::vector<MeshVertex> meshScratch;

    // Stands in for a renderer that has no material, so the batch key and the shader choice have
    // something to point at.
    Material defaultMaterial{"Standard"};

    // ---------------------------------------------------------------------------------------------

    void check(const char* where) {
        // Reading errors from GL can stall the driver, so this does nothing unless checks are on.
        // errorCount goes up once for each checkpoint that found errors, not once per GL error,
        // and just the first is logged and kept, so an error repeated every frame does not flood
        // the log.
        if (!checkErrors) return;
        std::string e = drainErrors(where);
        if (e.empty()) return;
        if (errorCount++ == 0) {
            firstError = e;
            log::error("GL error in " + e);
        }
    }

    bool buildPrograms(std::string& error) {
        const std::string vs = meshVertexSource();
        // The array holds two runs of kSurfaces programs. The remainder picks the look and the run
        // picks the blended variant: with 5 looks, index 7 would be look 2, blended.
        // useMeshProgram computes the same index in reverse.
        for (std::size_t i = 0; i < meshPrograms.size(); ++i) {
            MeshProgram& p = meshPrograms[i];
            p.id = buildProgram(vs, meshFragmentSource(static_cast<SurfaceShader>(i % kSurfaces), i >= kSurfaces), error);
            if (!p.id) return false;
            p.viewProj = glGetUniformLocation(p.id, "uViewProj");
            p.texST = glGetUniformLocation(p.id, "uTexST");
            p.color = glGetUniformLocation(p.id, "uColor");
            p.mainTex = glGetUniformLocation(p.id, "uMainTex");
            p.hasTex = glGetUniformLocation(p.id, "uHasTex");
            p.time = glGetUniformLocation(p.id, "uTime");
            p.camPos = glGetUniformLocation(p.id, "uCamPos");
            p.viewForward = glGetUniformLocation(p.id, "uViewForward");
            p.ortho = glGetUniformLocation(p.id, "uOrtho");
            p.ambient = glGetUniformLocation(p.id, "uAmbient");
            p.lightDir = glGetUniformLocation(p.id, "uLightDir");
            p.lightColor = glGetUniformLocation(p.id, "uLightColor");
            p.lightCount = glGetUniformLocation(p.id, "uLightCount");
            p.gloss = glGetUniformLocation(p.id, "uGloss");
            glUseProgram(p.id);
            // Uniform values belong to the program and survive switching away from it, so pointing
            // the sampler at unit 0 once is enough. All later texture binds in this renderer rely
            // on unit 0.
            glUniform1i(p.mainTex, 0);
        }
        spriteProgram = buildProgram(spriteVertexSource(), spriteFragmentSource(), error);
        if (!spriteProgram) return false;
        spriteViewProj = glGetUniformLocation(spriteProgram, "uViewProj");
        spriteTex = glGetUniformLocation(spriteProgram, "uTex");
        glUseProgram(spriteProgram);
        glUniform1i(spriteTex, 0);
        textProgram = buildProgram(textVertexSource(), textFragmentSource(), error);
        if (!textProgram) return false;
        textMvp = glGetUniformLocation(textProgram, "uMvp");
        textColor = glGetUniformLocation(textProgram, "uColor");
        GlyphAtlas::setUpProgram(textProgram);
        return true;
    }

    // Records the attribute layout in the bound vertex array, taking the bound array buffer as the
    // source. Both must be bound by the caller beforehand, or the pointers go to the wrong object.
    static void spriteLayout() {
        glEnableVertexAttribArray(attr::kPosition);
        glVertexAttribPointer(attr::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                              reinterpret_cast<void*>(offsetof(SpriteVertex, pos)));
        glEnableVertexAttribArray(attr::kRect);
        glVertexAttribPointer(attr::kRect, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                              reinterpret_cast<void*>(offsetof(SpriteVertex, rect)));
        glEnableVertexAttribArray(attr::kUv);
        glVertexAttribPointer(attr::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                              reinterpret_cast<void*>(offsetof(SpriteVertex, tile)));
        glEnableVertexAttribArray(attr::kColor);
        // The normalised flag maps bytes 0..255 to 0..1 in the shader, so a colour takes four
        // bytes instead of sixteen.
        glVertexAttribPointer(attr::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                              reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    }

    GLuint makeTexture(int w, int h, const std::vector<std::uint8_t>& rgba, bool linear) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // GL assumes rows padded to four bytes by default. The pixel data here is packed tightly,
        // and the setting is global, so it is made before the upload rather than taken for
        // granted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    bool init(std::string& error) {
        // A second call after success is harmless and makes nothing twice.
        if (ready) return true;
        checkErrors =
#ifdef NDEBUG
            false;
#else
            true;
#endif
        // Errors left by whoever set up the context would otherwise be found by the check at the
        // end of init and make a good set-up look failed.
        drainErrors("before init");
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        if (!buildPrograms(error)) return false;
        if (!numberGrids.init(error)) return false;

        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        glGenBuffers(1, &quadIbo);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        spriteLayout();
        // The index buffer binding is stored in the vertex array, so it has to be bound while
        // spriteVao is. The interface's vertex array gets none, because its triangles are drawn
        // with glDrawArrays.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        spriteLayout();
        glBindVertexArray(0);
        glGenBuffers(1, &instanceVbo);
        // The streams are given their buffer names here with a capacity of 0, so the first upload
        // with any data allocates the storage.
        instanceStream.buffer = instanceVbo;
        spriteStream.buffer = spriteVbo;
        uiStream.buffer = uiVbo;
        ensureQuads(4096);

        whiteTex = makeTexture(1, 1, {255, 255, 255, 255}, false);
        // The plain particle: a white disc with a soft rim.
        constexpr int kDisc = 64;
        std::vector<std::uint8_t> disc(kDisc * kDisc * 4, 255);
        for (int y = 0; y < kDisc; ++y)
            for (int x = 0; x < kDisc; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kDisc * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Alpha is four times the distance to the rim, clamped: solid up to r = 0.75,
                // about 102 at r = 0.9 and 0 from r = 1 on. The corners of the square, where r
                // exceeds 1, come out negative and toByte makes them transparent.
                disc[static_cast<std::size_t>((y * kDisc + x) * 4 + 3)] = toByte((1.0f - r) * 4.0f);
            }
        discTex = makeTexture(kDisc, kDisc, disc, true);
        if (!atlas.init()) {
            error = "glyph atlas texture could not be made";
            return false;
        }
        // One check covers the whole set-up, so a failed call in any of the steps above turns into
        // a failed init with a message, not into a renderer that draws wrongly.
        std::string e = drainErrors("renderer set-up");
        if (!e.empty()) {
            error = e;
            return false;
        }
        // The tracker compares what it is shown from frame to frame, and a surface whose shader
        // moves with the clock changes without any such difference. This test tells it which
        // materials those are.
        damage.setAnimatedTest([](const Material& m) { return surfaceMovesWithTime(surfaceFor(m.shader())); });
        ready = true;
        return true;
    }

    void destroy() {
        // An init that failed after the sprite program was built still has objects to release, so
        // readiness alone does not decide. The deletes below also meet names that were not made:
        // GL ignores 0 in them.
        if (!ready && !spriteProgram) return;
        for (auto& [_, t] : textures)
            if (t.id) glDeleteTextures(1, &t.id);
        textures.clear();
        for (auto& [_, m] : meshes) freeMesh(m);
        meshes.clear();
        for (auto& [_, t] : texts) freeText(t);
        texts.clear();
        for (auto& p : meshPrograms)
            if (p.id) glDeleteProgram(p.id);
        if (spriteProgram) glDeleteProgram(spriteProgram);
        if (textProgram) glDeleteProgram(textProgram);
        numberGrids.destroy();
        GLuint bufs[] = {spriteVbo, uiVbo, quadIbo, instanceVbo};
        glDeleteBuffers(4, bufs);
        GLuint vaos[] = {spriteVao, uiVao};
        glDeleteVertexArrays(2, vaos);
        GLuint texs[] = {whiteTex, discTex};
        glDeleteTextures(2, texs);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        GLuint rbs[] = {colorRb, depthRb};
        glDeleteRenderbuffers(2, rbs);
        ready = false;
    }

    // Streams per-frame data into a buffer that only ever grows: a fresh allocation every frame
    // costs the driver more than the copy.
    struct Stream {
        GLuint buffer = 0;
        std::size_t capacity = 0;
    };
    Stream instanceStream, spriteStream, uiStream;

    // Writes the data to the start of the buffer and leaves that buffer bound to GL_ARRAY_BUFFER.
    // Growing discards the old content, which is fine because each upload replaces everything the
    // coming draws read.
    static void upload(Stream& s, const void* data, std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
        if (bytes > s.capacity) {
            // Grows by half at least, so a slowly rising need does not reallocate every frame:
            // from 1000 bytes, a need of 1100 gives 1500, while a need of 4000 gives exactly 4000.
            s.capacity = std::max(bytes, s.capacity * 3 / 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    // Makes the shared index buffer long enough for this many quads. The indices follow a fixed
    // pattern, so the content of a longer buffer starts with that of the shorter one, and the
    // buffer name stays the same, which keeps the vertex arrays that recorded it valid.
    void ensureQuads(std::size_t quads) {
        if (quads <= quadCapacity) return;
        std::size_t cap = std::max<std::size_t>(quadCapacity * 2, quads);
        std::vector<std::uint32_t> idx(cap * 6);
        for (std::size_t q = 0; q < cap; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            // Splits the corners 0-1-2-3 into triangles 0-1-2 and 0-2-3. Quad 2 starts at vertex 8
            // and gives 8, 9, 10, 8, 10, 11. Code that adds quads must therefore push four corners
            // in order around the outline.
            const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::memcpy(&idx[q * 6], six, sizeof six);
        }
        // The element binding belongs to a vertex array; bind it through each that uses it.
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        quadCapacity = cap;
    }

    // Makes sure there is something of this size to draw into. Returns at once when the size is
    // unchanged; otherwise the content of the old target is lost, which is why render invalidates
    // the damage before calling it.
    bool ensureTarget(int w, int h) {
        if (hasTarget && w == width && h == height) return true;
        // The window's own framebuffer has storage managed by the platform, so only the size is
        // noted.
        if (intoWindow) {
            width = w;
            height = h;
            hasTarget = true;
            return true;
        }
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!colorRb) glGenRenderbuffers(1, &colorRb);
        if (!depthRb) glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        // New storage is given to the existing renderbuffer names, so a resize replaces the memory
        // without making new objects.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log::error("frame buffer incomplete at " + std::to_string(w) + " x " + std::to_string(h));
            // Clearing the size and the flag makes the next frame try again and keeps present and
            // readPixels from using an incomplete buffer.
            width = height = 0;
            hasTarget = false;
            return false;
        }
        width = w;
        height = h;
        hasTarget = true;
        return true;
    }

    // ---------- textures ----------

    GLuint texture(const std::shared_ptr<Texture>& t, bool forInterface = false) {
        // White is neutral when multiplied by a colour, so callers can draw an untextured piece
        // with the same shader as a textured one.
        if (!t) return whiteTex;
        TextureEntry& e = textures[t.get()];
        // lock() gives null for a freed texture and for a fresh entry, so both differ from t,
        // which is not null here. The GL name is reused, while the recorded size and revision are
        // reset to force a complete upload.
        if (e.owner.lock() != t) {
            // New, or a new texture at a freed one's address.
            if (!e.id) glGenTextures(1, &e.id);
            e.owner = t;
            e.revision = ~0ull;
            e.w = e.h = -1;
            e.interfaceOnly = forInterface;
        } else if (!forInterface && e.interfaceOnly) {
            // The interface-only copy has no mipmaps. Resetting the shape as well as the revision
            // sends upload down the path that respecifies the image and sets the filters, where
            // the mipmap chain is made. The change goes one way: later interface use leaves the
            // flag off.
            e.interfaceOnly = false;
            e.revision = ~0ull;
            e.w = e.h = -1;  // a whole upload, mipmaps made
        }
        e.lastUsed = frame;
        // The comparison runs on every use, so an unchanged texture costs a map lookup and nothing
        // on the GPU.
        if (e.revision != t->revision()) upload(e, *t);
        return e.usable ? e.id : whiteTex;
    }

    void upload(TextureEntry& e, const Texture& t) {
        // Noted before the size check on purpose: an image that is refused is reported once per
        // revision and not again on each frame that uses it.
        e.revision = t.revision();
        const Image& img = t.image();
        if (img.empty() || img.width() > maxTextureSize || img.height() > maxTextureSize) {
            if (!img.empty()) log::error("texture \"" + t.name() + "\" is larger than this GPU draws");
            e.usable = false;
            return;
        }
        const bool rgba = img.format() == PixelFormat::RGBA32;
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The format has to match as well as the size, because glTexSubImage2D writes into storage
        // whose format was fixed by the earlier glTexImage2D.
        const bool sameShape = e.w == img.width() && e.h == img.height() && e.format == img.format();
        Image::Region changed;
        // A part of the image may be sent alone only if the GPU copy is a known earlier state of
        // this same image: same shape, uploaded successfully, filter and wrap settings unchanged,
        // and the same history. Otherwise the revision numbers of two different images could be
        // compared.
        const bool onlyPixels = sameShape && e.usable && e.settingsRevision == t.settingsRevision() &&
                                e.imageHistory == img.history();
        const bool knownChange = onlyPixels && img.changedSince(e.imageRevision, changed);
        // Updated after the questions above, which need the state of the previous upload, and
        // before either path returns, so both leave the entry current.
        e.imageHistory = img.history();
        e.imageRevision = img.revision();
        e.settingsRevision = t.settingsRevision();
        if (knownChange) {
            // Only the cells coloured since the last upload travel (a stroke colours one a frame).
            if (!changed.empty()) {
                // The source pointer stays at the start of the whole image and GL is told how to
                // find the region in it. In an image 64 pixels wide, a region at x = 10, y = 3
                // starts at pixel 3 * 64 + 10 = 202, and each next row is 64 pixels further.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, img.width());
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, changed.x);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, changed.y);
                glTexSubImage2D(GL_TEXTURE_2D, 0, changed.x, changed.y, changed.width, changed.height, rgba ? GL_RGBA : GL_RGB,
                                GL_UNSIGNED_BYTE, img.bytes().data());
                // These settings are global and apply to every later upload. Left in place, the
                // next full image would be read from the wrong offset.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
                stats.texelsUploaded += static_cast<long long>(changed.width) * changed.height;
                // The smaller levels are derived from the largest, so they would keep the old
                // colours when the picture is shown small. Nearest and interface textures have no
                // levels to refresh.
                if (t.filterMode() != FilterMode::Nearest && !e.interfaceOnly) glGenerateMipmap(GL_TEXTURE_2D);
            }
            return;
        }
        stats.texelsUploaded += static_cast<long long>(img.width()) * img.height();
        if (sameShape) {
            // Same size and format: the storage is kept and refilled, which spares the driver an
            // allocation.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width(), img.height(), rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                            img.bytes().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, img.width(), img.height(), 0, rgba ? GL_RGBA : GL_RGB,
                         GL_UNSIGNED_BYTE, img.bytes().data());
            e.w = img.width();
            e.h = img.height();
            e.format = img.format();
        }
        const bool nearest = t.filterMode() == FilterMode::Nearest;
        const bool mipmaps = !nearest && !e.interfaceOnly;
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        // The mipmap filter is chosen strictly when the levels were made. A texture sampled with a
        // mipmap filter but without its full chain is incomplete in GL and reads as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = t.wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.usable = true;
    }

    // ---------- meshes ----------

    static void freeMesh(MeshEntry& m) {
        // Releases the GL objects and zeroes the names but leaves the map entry to the caller,
        // which erases it or clears the map.
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        GLuint b[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, b);
        m.vao = m.vbo = m.ibo = 0;
    }

    // Gives the GPU copy of a mesh, uploading it first if its revision moved on, or null when it
    // cannot be drawn. The pointer must not be null. The returned entry stays valid until
    // collectGarbage, which runs after the frame's drawing.
    const MeshEntry* mesh(const std::shared_ptr<Mesh>& m) {
        MeshEntry& e = meshes[m.get()];
        if (e.owner.lock() != m) {
            e.owner = m;
            e.revision = ~0ull;
        }
        e.lastUsed = frame;
        if (e.revision != m->revision()) uploadMesh(e, *m);
        return e.valid ? &e : nullptr;
    }

    void uploadMesh(MeshEntry& e, const Mesh& m) {
        // Taken before validation, so a mesh whose arrays do not match is logged once per
        // revision. A mesh with no positions and no indices is simply empty and is skipped without
        // a message.
        e.revision = m.revision();
        e.valid = false;
        if (!m.valid() || m.indices().empty()) {
            if (!m.positions().empty() || !m.indices().empty())
                log::error("mesh \"" + m.name() + "\" is not drawn: its arrays do not match");
            return;
        }
        // The vertex array is set up once; later revisions refill the same buffers, whose names
        // the vertex array already holds.
        if (!e.vao) {
            glGenVertexArrays(1, &e.vao);
            glGenBuffers(1, &e.vbo);
            glGenBuffers(1, &e.ibo);
            glBindVertexArray(e.vao);
            glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
            const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
            glEnableVertexAttribArray(attr::kPosition);
            glVertexAttribPointer(attr::kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
            glEnableVertexAttribArray(attr::kNormal);
            glVertexAttribPointer(attr::kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(attr::kUv);
            glVertexAttribPointer(attr::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            glEnableVertexAttribArray(attr::kColor);
            glVertexAttribPointer(attr::kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
            // The model matrix arrives as four vec4 attributes that advance once per instance.
            // Only their enabling and divisor are fixed here; their pointers are set in
            // drawMeshInstances, since each draw starts at another matrix.
            for (GLuint k = 0; k < 4; ++k) {
                glEnableVertexAttribArray(attr::kInstance0 + k);
                glVertexAttribDivisor(attr::kInstance0 + k, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
            glBindVertexArray(0);
        }
        const auto& p = m.positions();
        const auto& n = m.normals();
        const auto& uv = m.uvs();
        const auto& c = m.colors();
        std::vector<MeshVertex>& verts = meshScratch;  // kept: a mesh remade every frame allocates nothing
        // resize keeps the capacity from earlier meshes, and the loop writes every field, so
        // values left from the previous mesh cannot show through.
        verts.resize(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            MeshVertex& v = verts[i];
            v.pos[0] = p[i].x, v.pos[1] = p[i].y, v.pos[2] = p[i].z;
            // Normals, uvs and colours are optional arrays. The shader expects all attributes, so
            // absent ones are filled with a normal along -z, uv 0 and white, which leaves the
            // material colour unchanged.
            const Vec3 nn = n.empty() ? Vec3{0, 0, -1} : n[i];
            v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
            const Vec2 t = uv.empty() ? Vec2{} : uv[i];
            v.uv[0] = t.x, v.uv[1] = t.y;
            const Color cc = c.empty() ? Color::white() : c[i];
            v.color[0] = cc.r, v.color[1] = cc.g, v.color[2] = cc.b, v.color[3] = cc.a;
        }
        // With no vertex array bound, binding the index buffer below cannot overwrite the index
        // binding of whichever vertex array was used last.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices().size() * sizeof(std::uint32_t)),
                     m.indices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        e.indexCount = static_cast<GLsizei>(m.indices().size());
        e.valid = true;
    }

    // ---------- texts ----------

    static void freeText(TextEntry& t) {
        if (t.vao) glDeleteVertexArrays(1, &t.vao);
        if (t.vbo) glDeleteBuffers(1, &t.vbo);
        t.vao = t.vbo = 0;
    }

    void warmGlyphs() {
        if (glyphsWarmed) return;
        // Set before looking for the face, so a library without the text font is asked once and
        // not on every frame.
        glyphsWarmed = true;
        FontLibrary& lib = FontLibrary::shared();
        if (!lib.hasFace(FontLibrary::kTextFace)) return;
        // slot is called for its effect of putting the glyph into the atlas; the result is not
        // needed. Characters that no face has are passed over.
        for (char32_t c : kWarmGlyphs)
            if (const FontLibrary::GlyphRef g = lib.glyph(FontLibrary::kTextFace, c); g.face >= 0) atlas.slot(g);
    }

    // Brings the glyph geometry of a text up to date (in the text's local units).
    TextEntry* textEntry(const Text& text) {
        // Returns null when there is no text face. No entry is then stored, and the drawing code,
        // which looks entries up by text, skips the text.
        FontLibrary& lib = FontLibrary::shared();
        if (!lib.hasFace(FontLibrary::kTextFace)) return nullptr;
        TextEntry& e = texts[&text];
        e.lastUsed = frame;
        const Rect rect = text.rectTransform().rect();
        // The atlas generation is part of the comparison because the stored vertices carry atlas
        // coordinates: once the atlas starts over they point at other glyphs, even if the text
        // itself has not changed.
        const bool same = e.vao && e.atlasGeneration == atlas.generation() && e.text == text.text() &&
                          e.font == text.font() && e.fontSize == text.fontSize() &&
                          e.alignment == static_cast<int>(text.alignment()) && e.wrap == text.wrap() &&
                          e.lineSpacing == text.lineSpacing() && e.bestFit == text.bestFit() &&
                          e.bestFitMin == text.bestFitMin() && e.bestFitMax == text.bestFitMax() && e.rect == rect;
        if (same) return &e;
        e.text = text.text();
        e.font = text.font();
        e.fontSize = text.fontSize();
        e.alignment = static_cast<int>(text.alignment());
        e.wrap = text.wrap();
        e.lineSpacing = text.lineSpacing();
        e.bestFit = text.bestFit();
        e.bestFitMin = text.bestFitMin();
        e.bestFitMax = text.bestFitMax();
        e.rect = rect;
        // Adding a glyph can make the atlas start over, which invalidates the coordinates already
        // written for this text, so it is built a second time. If the atlas starts over during
        // that pass too, the recorded generation no longer matches and the next frame rebuilds the
        // text.
        for (int attempt = 0; attempt < 2; ++attempt) {
            e.atlasGeneration = atlas.generation();
            buildGlyphs(text, lib);
            if (e.atlasGeneration == atlas.generation()) break;  // the atlas started over mid-way
        }
        if (!e.vao) {
            glGenVertexArrays(1, &e.vao);
            glGenBuffers(1, &e.vbo);
            glBindVertexArray(e.vao);
            glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
            glEnableVertexAttribArray(attr::kPosition);
            glVertexAttribPointer(attr::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(attr::kUv);
            glVertexAttribPointer(attr::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                                  reinterpret_cast<void*>(offsetof(TextVertex, uv)));
            // Recorded in this vertex array, so drawText needs to bind nothing but the array
            // itself. It must happen before the array is unbound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
            glBindVertexArray(0);
        }
        e.glyphs = static_cast<int>(textScratch.size() / 4);
        // A long text can need more quads than any sprite pass has asked for. The index buffer
        // must cover them before drawText draws six indices per glyph.
        ensureQuads(static_cast<std::size_t>(e.glyphs));
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textScratch.size() * sizeof(TextVertex)),
                     textScratch.empty() ? nullptr : textScratch.data(), GL_STATIC_DRAW);
        return &e;
    }

    void buildGlyphs(const Text& text, FontLibrary& lib) {
        textScratch.clear();
        const Text::Layout& layout = text.layout();
        const int face = lib.faceFor(text.font());
        const float size = static_cast<float>(layout.fontSize);
        // Atlas slots are measured in pixels at the size the distance fields were rendered, 48
        // pixels per em. A text of size 24 therefore scales them by 0.5.
        const float scale = size / static_cast<float>(FontLibrary::kSdfPixelSize);
        const float asc = lib.ascender(face) * size, desc = lib.descender(face) * size;
        for (const Text::Line& line : layout.lines) {
            const float bottom = std::min(line.box.y, line.box.y + line.box.height);
            const float h = std::fabs(line.box.height);
            // Centres the span from ascender to descender in the line box. With a box 20 high, an
            // ascent of 15 and a descent of -4, the span is 19, leaving 0.5 below it, and the
            // baseline lies 0.5 + 4 = 4.5 above the bottom. The bottom is found with min because a
            // box may have a negative height.
            const float baseline = bottom + (h - (asc - desc)) * 0.5f - desc;
            float pen = line.box.x;
            const std::string_view utf8 = line.text;
            // The loop has no step of its own: nextCodePoint moves i past the bytes it reads, so a
            // character of several bytes is handled once.
            for (std::size_t i = 0; i < utf8.size();) {
                const FontLibrary::GlyphRef g = lib.glyph(face, nextCodePoint(utf8, i));
                // A character no face has takes no room either, as FontLibrary's advance of 0 for
                // it states.
                if (g.face < 0) continue;
                const GlyphAtlas::Slot s = atlas.slot(g);
                if (s.drawn) {
                    // The slot's left and bottom are offsets from the pen position on the
                    // baseline. A slot that is not drawn, which happens for glyphs without an
                    // outline, adds no quad but still moves the pen below.
                    const float x0 = pen + s.left * scale, y0 = baseline + s.bottom * scale;
                    const float x1 = x0 + s.width * scale, y1 = y0 + s.height * scale;
                    textScratch.push_back({{x0, y0}, {s.u0, s.v0}});
                    textScratch.push_back({{x1, y0}, {s.u1, s.v0}});
                    textScratch.push_back({{x1, y1}, {s.u1, s.v1}});
                    textScratch.push_back({{x0, y1}, {s.u0, s.v1}});
                }
                pen += g.advance * size;
            }
        }
    }

    // Draws prepared geometry; textEntry must have run for this text in the current frame. The
    // matrix takes the text's local units to clip space, so the same entry serves world and
    // interface texts.
    void drawText(const TextEntry& e, const Mat4& mvp, Color color) {
        if (e.glyphs <= 0) return;
        glUseProgram(textProgram);
        glUniformMatrix4fv(textMvp, 1, GL_FALSE, mvp.m);
        glUniform4f(textColor, color.r, color.g, color.b, color.a);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas.texture());
        glBindVertexArray(e.vao);
        glDrawElements(GL_TRIANGLES, e.glyphs * 6, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.glyphs += e.glyphs;
    }

    // ---------- mesh drawing ----------

    struct CameraState {
        Mat4 viewProj;
        Mat4 cullViewProj;  // viewProj narrowed to the damaged area on a partial frame: what lies outside it is skipped
        Vec3 position, forward, right, up;
        bool ortho = false;
        // Unique to one drawCamera call, even when the same camera is drawn again in the next
        // frame, so a program cannot keep uniforms from an earlier view.
        std::uint64_t stamp = 0;
    };
    struct Lights {
        int count = 0;
        // Room for four lights of three floats, packed without gaps in the form glUniform3fv
        // takes.
        float dir[12] = {};
        float color[12] = {};
        Color ambient;
    } lights;

    void collectLights() {
        lights.count = 0;
        for (Light* l : RenderRegistry::instance().lights()) {
            // Lights after the fourth in registry order are left out: the arrays and the count
            // sent to the shader stop there.
            if (lights.count == 4) break;
            const Vec3 d = l->direction().normalized();
            const Color c = l->color();
            const float k = l->intensity();
            float* dd = &lights.dir[lights.count * 3];
            float* cc = &lights.color[lights.count * 3];
            dd[0] = d.x, dd[1] = d.y, dd[2] = d.z;
            // Intensity is multiplied in here, so the shader receives one colour per light. A
            // value above 1 is kept.
            cc[0] = c.r * k, cc[1] = c.g * k, cc[2] = c.b * k;
            ++lights.count;
        }
        lights.ambient = RenderRegistry::instance().ambientLight;
    }

    // Selects the program for a material and sets its uniforms. Values belonging to the view go
    // out once per program and camera; those of the material go out on every call, because one
    // program serves many materials in turn. collectLights must have run for this frame, since the
    // light values travel with the view's.
    MeshProgram& useMeshProgram(const Material& mat, const CameraState& cam, bool blended) {
        MeshProgram& p = meshPrograms[static_cast<std::size_t>(surfaceFor(mat.shader())) + (blended ? kSurfaces : 0)];
        glUseProgram(p.id);
        if (p.cameraStamp != cam.stamp) {
            p.cameraStamp = cam.stamp;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, cam.viewProj.m);
            glUniform3f(p.camPos, cam.position.x, cam.position.y, cam.position.z);
            glUniform3f(p.viewForward, cam.forward.x, cam.forward.y, cam.forward.z);
            glUniform1i(p.ortho, cam.ortho ? 1 : 0);
            glUniform1f(p.time, time);
            glUniform3f(p.ambient, lights.ambient.r, lights.ambient.g, lights.ambient.b);
            glUniform1i(p.lightCount, lights.count);
            if (lights.count > 0) {
                glUniform3fv(p.lightDir, lights.count, lights.dir);
                glUniform3fv(p.lightColor, lights.count, lights.color);
            }
        }
        const Color c = mat.color();
        glUniform4f(p.color, c.r, c.g, c.b, c.a);
        const Vec2 s = mat.textureScale(), o = mat.textureOffset();
        glUniform4f(p.texST, s.x, s.y, o.x, o.y);
        glUniform1f(p.gloss, mathf::clamp01(mat.getFloat("_Glossiness", 0.5f)));
        glActiveTexture(GL_TEXTURE0);
        if (mat.mainTexture()) {
            // texture() may upload and thereby bind something itself. Its result is evaluated
            // before this bind takes place, so the right texture ends up on the unit.
            glBindTexture(GL_TEXTURE_2D, texture(mat.mainTexture()));
            glUniform1i(p.hasTex, 1);
        } else {
            glBindTexture(GL_TEXTURE_2D, whiteTex);
            glUniform1i(p.hasTex, 0);
        }
        return p;
    }

    // OpenGL ES 3.0 has no draw call with a first instance, so the start is put into the attribute
    // pointers instead. With 64-byte matrices, firstInstance 10 and column 2 give the byte offset
    // 10 * 64 + 32 = 672. The instance buffer must already hold this camera's matrices.
    void drawMeshInstances(const MeshEntry& m, std::size_t firstInstance, std::size_t count, bool mirrored) {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(attr::kInstance0 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                  reinterpret_cast<void*>(firstInstance * sizeof(Mat4) + k * 4 * sizeof(float)));
        // The engine winds front faces clockwise as its cameras see them; a mirror flips that.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++stats.drawCalls;
    }

    // ---------- one camera ----------

    void collectMeshes(const Camera& cam, const CameraState& cs, std::uint32_t& seq) {
        // Sorts the visible mesh renderers of one camera into opaque batches and blended single
        // items. A new pass number makes every batch stale at once, so matrices left from the last
        // camera are cleared when a batch is first touched and not in a sweep over all slots.
        ++collectPass;
        activeBatches.clear();
        // Index and slots must be cleared together, as the index stores positions in the vector.
        // It happens before this collection hands out any slot.
        if (batches.size() > kMaxBatchSlots) {
            batchIndex.clear();
            batches.clear();
        }
        instanceData.clear();
        for (MeshRenderer* r : RenderRegistry::instance().meshRenderers()) {
            if (!layerVisible(cam, r->gameObject())) continue;
            MeshFilter* mf = r->meshFilter();
            if (!mf || !mf->mesh()) continue;
            // Meshes are tested against the view just on partial frames. A whole frame submits
            // every mesh on a visible layer, and collectGarbage relies on this: a batch not filled
            // since a whole frame is really out of use.
            if (partial && !inView(r->bounds(), cs.cullViewProj)) continue;
            const MeshEntry* me = mesh(mf->mesh());
            if (!me) continue;
            const Material* mat = r->sharedMaterial() ? r->sharedMaterial().get() : &defaultMaterial;
            const Mat4& m = r->transform().localToWorldMatrix();
            const bool mirrored = det3(m) < 0;
            ++stats.meshRenderers;
            if (blendedMaterial(*mat)) {
                SortItem it;
                it.kind = ItemKind::Mesh;
                it.layer = r->sortingLayerId();
                it.order = r->sortingOrder();
                // Distance along the viewing direction, not the straight distance, which is the
                // ordering that matches depth in the picture.
                it.depth = Vec3::dot(r->bounds().center - cs.position, cs.forward);
                it.seq = seq++;
                it.object = mat;
                it.mesh = me;
                it.mirrored = mirrored;
                // Taken before the push, so it is the index of the matrix added next. Blended
                // meshes are drawn one at a time and find their matrix by it.
                it.instance = instanceData.size();
                instanceData.push_back(m);
                sortItems.push_back(it);
                continue;
            }
            const BatchKey key{me, mat, mirrored};
            // Inserts only when the key is unknown, with the next free slot as its value; a known
            // key returns the slot it had in earlier frames.
            auto [pos, fresh] = batchIndex.try_emplace(key, batches.size());
            if (fresh) {
                batches.emplace_back();
                batches.back().key = key;
            }
            Batch& batch = batches[pos->second];
            // First use in this collection: the old matrices go, their memory stays, and the slot
            // is listed once in activeBatches. Later meshes of the same batch just append.
            if (batch.pass != collectPass) {
                batch.pass = collectPass;
                batch.matrices.clear();
                activeBatches.push_back(pos->second);
            }
            batch.matrices.push_back(m);
        }
        // Nearest first, so the depth test turns away hidden fragments before they are shaded.
        batchOrder.clear();
        for (std::size_t i : activeBatches) {
            Batch& b = batches[i];
            depthKeys.clear();
            for (std::size_t k = 0; k < b.matrices.size(); ++k) {
                const Mat4& m = b.matrices[k];
                // Elements 12 to 14 are the translation column of the matrix, that is the mesh's
                // origin in the world.
                const Vec3 t{m.m[12], m.m[13], m.m[14]};
                depthKeys.push_back({Vec3::dot(t - cs.position, cs.forward), static_cast<std::uint32_t>(k)});
            }
            // Pairs of depth and index are sorted instead of the matrices, which are larger to
            // move. The matrices are then copied once, in the final order.
            std::sort(depthKeys.begin(), depthKeys.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
            // Batches follow the blended matrices and each other without gaps, so a batch is
            // described by this start and its matrix count.
            b.firstInstance = instanceData.size();
            for (const auto& [_, k] : depthKeys) instanceData.push_back(b.matrices[k]);
            b.nearest = depthKeys.empty() ? 0 : depthKeys.front().first;
            batchOrder.push_back(i);
        }
        std::sort(batchOrder.begin(), batchOrder.end(),
                  [&](std::size_t a, std::size_t c) { return batches[a].nearest < batches[c].nearest; });
        // Uploaded once per camera, after the last matrix is in. Both drawOpaque and the blended
        // meshes of drawSorted read it, so nothing else may be streamed into this buffer between
        // them.
        upload(instanceStream, instanceData.data(), instanceData.size() * sizeof(Mat4));
    }

    void drawOpaque(const CameraState& cs) {
        // State is set in full and not assumed, because the sorted pass or the interface of the
        // previous view left blending on and culling off.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (std::size_t i : batchOrder) {
            const Batch& b = batches[i];
            useMeshProgram(*b.key.material, cs, false);
            drawMeshInstances(*b.key.mesh, b.firstInstance, b.matrices.size(), b.key.mirrored);
            ++stats.meshBatches;
        }
        glDisable(GL_CULL_FACE);
    }

    // Appends one quad in world space. Since the transform is applied here, sprites with different
    // transforms and colours can share a draw call as long as the texture is the same.
    void addSpriteQuad(const SpriteRenderer& r, const Sprite& s) {
        const Vec2 pivot = s.pivot();
        const bool tiled = r.drawMode() == SpriteDrawMode::Tiled;
        const Vec2 size = tiled ? r.size() : s.worldSize();
        const Vec2 tiles = r.tileCount();
        // The quad is placed so that the pivot falls on the local origin. A width of 2 with pivot
        // 0.25 runs from -0.5 to 1.5; flipping negates the coordinates, so the sprite turns over
        // about its pivot.
        const float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
        const float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
        const float fx = r.flipX() ? -1.0f : 1.0f, fy = r.flipY() ? -1.0f : 1.0f;
        const Mat4& m = r.transform().localToWorldMatrix();
        const Rect uv = s.uvRect();
        const Vec3 corners[4] = {{x0 * fx, y0 * fy, 0}, {x1 * fx, y0 * fy, 0}, {x1 * fx, y1 * fy, 0}, {x0 * fx, y1 * fy, 0}};
        Vec2 t[4];
        float rect[4];
        if (tiled) {
            // For a tiled sprite the coordinates count tiles, from 0 to the tile count, and rect
            // says which part of the texture is repeated. A sprite on a sheet cannot use the
            // texture's own wrap mode, which would repeat the entire sheet.
            t[0] = {0, 0}, t[1] = {tiles.x, 0}, t[2] = {tiles.x, tiles.y}, t[3] = {0, tiles.y};
            rect[0] = uv.x, rect[1] = uv.y, rect[2] = uv.width, rect[3] = uv.height;
        } else {
            t[0] = {uv.x, uv.y}, t[1] = {uv.xMax(), uv.y}, t[2] = {uv.xMax(), uv.yMax()}, t[3] = {uv.x, uv.yMax()};
            // A rect of width 0 is the signal to the shader that the tile coordinates are final
            // texture coordinates.
            rect[0] = rect[1] = rect[2] = rect[3] = 0;
        }
        const Color c = r.color();
        for (int k = 0; k < 4; ++k) {
            SpriteVertex v;
            const Vec3 w = m.multiplyPoint(corners[k]);
            v.pos[0] = w.x, v.pos[1] = w.y, v.pos[2] = w.z;
            std::memcpy(v.rect, rect, sizeof rect);
            v.tile[0] = t[k].x, v.tile[1] = t[k].y;
            setColor(v, c);
            spriteVerts.push_back(v);
        }
        ++stats.sprites;
    }

    void addParticles(const ParticleSystem& ps, const CameraState& cs, Color tint) {
        const Mat4& m = ps.transform().localToWorldMatrix();
        const bool world = ps.worldSpace();
        for (const Particle& p : ps.particles()) {
            // Particles simulated in world space carry world positions already; the others follow
            // their system's transform. In both cases the size is used as it is, without the
            // transform's scale.
            const Vec3 c = world ? p.position : m.multiplyPoint(p.position);
            const float h = p.size * 0.5f;
            // The camera's right and up span the quad, so every particle faces the viewer whatever
            // the system's rotation.
            const Vec3 r = cs.right * h, u = cs.up * h;
            const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
            const Vec2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const Color col = mul(p.color, tint);
            for (int k = 0; k < 4; ++k) {
                // Value-initialised, so rect is all zero and the shader takes the tile coordinates
                // as the uv.
                SpriteVertex v{};
                v.pos[0] = corners[k].x, v.pos[1] = corners[k].y, v.pos[2] = corners[k].z;
                v.tile[0] = t[k].x, v.tile[1] = t[k].y;
                setColor(v, col);
                spriteVerts.push_back(v);
            }
        }
        stats.particles += ps.particleCount();
    }

    void collectSorted(const Camera& cam, const CameraState& cs, std::uint32_t& seq) {
        auto depthOf = [&](const Bounds& b) { return Vec3::dot(b.center - cs.position, cs.forward); };
        // Takes seq by reference and continues the numbering begun in collectMeshes, so no two
        // items of a camera share a number.
        auto addItem = [&](ItemKind kind, const auto& r, float depth) {  // r as its own type: drawing casts back to it
            SortItem it;
            it.kind = kind;
            it.layer = r.sortingLayerId();
            it.order = r.sortingOrder();
            it.depth = depth;
            it.seq = seq++;
            it.object = &r;
            sortItems.push_back(it);
        };
        for (SpriteRenderer* r : RenderRegistry::instance().spriteRenderers()) {
            // The cheap tests come first; the bounds are computed just for sprites that could
            // show.
            if (!r->sprite() || r->color().a <= 0 || !layerVisible(cam, r->gameObject())) continue;
            const Bounds b = r->bounds();
            if (!inView(b, cs.cullViewProj)) continue;
            addItem(ItemKind::Sprite, *r, depthOf(b));
        }
        for (WorldText* w : WorldText::all()) {
            const Text* t = w->text();
            if (!t || !t->enabled() || t->text().empty() || t->effectiveAlpha() <= 0 || !layerVisible(cam, w->gameObject()))
                continue;
            // Long number chunks mostly lie off screen once the player zooms in.
            if (!inView(w->bounds(), cs.viewProj)) continue;
            // On a partial frame the text must also come near the damaged area. worldTextReach is
            // asked here and not the bounds, so what decides is how far the drawn text extends.
            if (partial && !inView(worldTextReach(*w), cs.cullViewProj)) continue;
            addItem(ItemKind::Text, *w, Vec3::dot(w->transform().position() - cs.position, cs.forward));
        }
        for (NumberGrid* g : RenderRegistry::instance().numberGrids()) {
            if (!g->visible() || !layerVisible(cam, g->gameObject())) continue;
            const Bounds b = g->bounds();
            if (!inView(b, cs.cullViewProj)) continue;
            addItem(ItemKind::Numbers, *g, depthOf(b));
        }
        // Room for every live effect at its most particles, so a burst bigger than any before
        // finds the vertex and index memory there.
        std::size_t quads = 0;
        for (ParticleSystem* p : RenderRegistry::instance().particleSystems()) {
            if (p->particleCount() == 0 || !layerVisible(cam, p->gameObject()) || !inView(p->bounds(), cs.viewProj)) continue;
            if (partial && !inView(billboardReach(*p), cs.cullViewProj)) continue;
            quads += static_cast<std::size_t>(std::max(p->particleCount(), p->settings().maxParticles));
            addItem(ItemKind::Particles, *p, Vec3::dot(p->transform().position() - cs.position, cs.forward));
        }
        // Layer first, then order within the layer, then depth, so an item in layer 1 covers one
        // in layer 0 even if it is farther away. The sequence number settles exact ties; without
        // it std::sort, which is not stable, could swap equal items between frames and make them
        // flicker.
        std::sort(sortItems.begin(), sortItems.end(), [](const SortItem& a, const SortItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;  // farther first
            return a.seq < b.seq;
        });

        // Vertices for every sprite and particle, with one command per run of one texture.
        spriteVerts.clear();
        // The list is shared with the interface, which refills it after the cameras are done.
        commands.clear();
        quads += RenderRegistry::instance().spriteRenderers().size();
        spriteVerts.reserve(quads * 4);
        ensureQuads(quads);
        for (const SortItem& it : sortItems) {
            if (it.kind == ItemKind::Sprite || it.kind == ItemKind::Particles) {
                GLuint tex = whiteTex;
                // Counted in quads, four vertices to one, which is the unit drawSorted expects in
                // first and count.
                const std::size_t before = spriteVerts.size() / 4;
                if (it.kind == ItemKind::Sprite) {
                    const auto* r = static_cast<const SpriteRenderer*>(it.object);
                    tex = texture(r->sprite()->texture());
                    addSpriteQuad(*r, *r->sprite());
                } else {
                    const auto* p = static_cast<const ParticleSystem*>(it.object);
                    const auto& mat = p->material();
                    tex = mat && mat->mainTexture() ? texture(mat->mainTexture()) : discTex;
                    addParticles(*p, cs, mat ? mat->color() : Color::white());
                }
                const std::size_t added = spriteVerts.size() / 4 - before;
                // A particle system may have added nothing; an empty command would also break up a
                // run of one texture.
                if (added == 0) continue;
                // Joins the piece to the command directly before it and looks no further back,
                // because passing over other commands would change the drawing order. Textures A,
                // A, B, A give three calls of 2, 1 and 1 quads.
                if (!commands.empty() && commands.back().kind == DrawCommand::Quads && commands.back().texture == tex) {
                    commands.back().count += added;
                } else {
                    DrawCommand c;
                    c.kind = DrawCommand::Quads;
                    c.texture = tex;
                    c.first = before;
                    c.count = added;
                    commands.push_back(c);
                }
            } else {
                DrawCommand c;
                c.kind = it.kind == ItemKind::Text      ? DrawCommand::TextDraw
                         : it.kind == ItemKind::Numbers ? DrawCommand::NumbersDraw
                                                        : DrawCommand::MeshDraw;
                // The address of an element of sortItems. This holds because the list is complete
                // and sorted by now and stays untouched until drawSorted has finished.
                c.item = &it;
                commands.push_back(c);
            }
        }
        if (!spriteVerts.empty()) {
            ensureQuads(spriteVerts.size() / 4);
            upload(spriteStream, spriteVerts.data(), spriteVerts.size() * sizeof(SpriteVertex));
        }
    }

    void drawSorted(const CameraState& cs) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The depth test stays on so that opaque meshes hide what is behind them, but nothing is
        // written: see-through pieces must not block each other, and their order comes from the
        // sort.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Colour is mixed by the source alpha. Alpha itself uses a factor of 1 for the source, so
        // coverage adds up correctly: 0.5 over 0.5 gives 0.75, where the colour factors would give
        // 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        for (const DrawCommand& c : commands) {
            switch (c.kind) {
                case DrawCommand::Quads:
                    glUseProgram(spriteProgram);
                    glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, cs.viewProj.m);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, c.texture);
                    glBindVertexArray(spriteVao);
                    // The offset is in bytes of the index buffer: a run that starts at quad 10
                    // begins at index 60, which is byte 240.
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count * 6), GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(c.first * 6 * sizeof(std::uint32_t)));
                    ++stats.drawCalls;
                    break;
                case DrawCommand::TextDraw: {
                    const auto* w = static_cast<const WorldText*>(c.item->object);
                    const Text* t = w->text();
                    auto found = texts.find(t);
                    // No geometry was made for this text, as when the text face is missing, so
                    // there is nothing to draw.
                    if (found == texts.end()) break;
                    drawText(found->second, cs.viewProj * w->transform().localToWorldMatrix(), t->drawColor());
                    break;
                }
                case DrawCommand::MeshDraw: {
                    const auto* mat = static_cast<const Material*>(c.item->object);
                    // Sprite-style surfaces show both sides; a see-through solid only its front.
                    if (surfaceFor(mat->shader()) == SurfaceShader::Sprite)
                        glDisable(GL_CULL_FACE);
                    else
                        glEnable(GL_CULL_FACE);
                    useMeshProgram(*mat, cs, true);
                    drawMeshInstances(*c.item->mesh, c.item->instance, 1, c.item->mirrored);
                    // Restored after each mesh, because quads, texts and number grids between the
                    // meshes are drawn with culling off.
                    glDisable(GL_CULL_FACE);
                    break;
                }
                case DrawCommand::NumbersDraw:
                    // draw returns the number of glyphs it drew; with 0 it is not counted as a
                    // draw call.
                    if (const int n = numberGrids.draw(*static_cast<const NumberGrid*>(c.item->object), cs.viewProj, atlas)) {
                        ++stats.drawCalls;
                        stats.glyphs += n;
                    }
                    break;
                case DrawCommand::Triangles: break;
            }
        }
        // glClear obeys the depth mask, so leaving it off would make a later depth clear do
        // nothing.
        glDepthMask(GL_TRUE);
    }

    // The view-projection whose clip space spans only the damaged pixels of this camera's view (one
    // pixel wider), so the frustum test turns away pieces that cannot touch them.
    Mat4 narrowed(const Mat4& viewProj, const Rect& view) const {
        // Rounded in the same way as the viewport in drawCamera, so pixel positions translate to
        // the clip space that is really drawn with.
        const float vx = std::round(view.x), vy = std::round(view.y);
        const float vw = std::max(1.0f, std::round(view.width)), vh = std::max(1.0f, std::round(view.height));
        // The edges of the damaged area, one pixel wider, as clip coordinates. In a view 200 wide
        // at 0, the area 51..99 becomes 50..100 and gives a = -0.5 and b = 0.
        const float a = (static_cast<float>(ax0) - 1 - vx) / vw * 2 - 1, b = (static_cast<float>(ax1) + 1 - vx) / vw * 2 - 1;
        const float c = (static_cast<float>(ay0) - 1 - vy) / vh * 2 - 1, d = (static_cast<float>(ay1) + 1 - vy) / vh * 2 - 1;
        Mat4 s;  // x' = (2x - (a + b) w) / (b - a), the same for y
        // Stretches a..b to -1..1. With a = -0.5 and b = 0 the factor is 4 and the shift 1, so
        // -0.5 maps to -1 and 0 maps to 1. The shift stands in the w column, which keeps it right
        // after the perspective division.
        s.at(0, 0) = 2 / (b - a);
        s.at(0, 3) = -(a + b) / (b - a);
        s.at(1, 1) = 2 / (d - c);
        s.at(1, 3) = -(c + d) / (d - c);
        return s * viewProj;
    }

    void drawCamera(Camera& cam) {
        const Rect pr = cam.pixelRect();
        // Clamped to the target for the scissor and the damage test. The viewport below uses the
        // unclamped rect, so a camera that hangs over the edge is cut off there and not squeezed.
        const int x0 = std::clamp(static_cast<int>(std::lround(pr.x)), 0, width);
        const int y0 = std::clamp(static_cast<int>(std::lround(pr.y)), 0, height);
        const int x1 = std::clamp(static_cast<int>(std::lround(pr.xMax())), 0, width);
        const int y1 = std::clamp(static_cast<int>(std::lround(pr.yMax())), 0, height);
        if (x1 <= x0 || y1 <= y0) return;
        if (partial && (x1 <= ax0 || x0 >= ax1 || y1 <= ay0 || y0 >= ay1)) return;  // no damage in its view
        ++stats.cameras;
        glViewport(static_cast<GLint>(std::lround(pr.x)), static_cast<GLint>(std::lround(pr.y)),
                   static_cast<GLsizei>(std::lround(pr.width)), static_cast<GLsizei>(std::lround(pr.height)));
        // glClear ignores the viewport but respects the scissor. Without it a camera that covers
        // part of the screen would clear the rest as well, and a partial frame would erase pixels
        // it does not redraw.
        scissor(x0, y0, x1, y1);
        glDepthMask(GL_TRUE);
        if (cam.clearFlags() == CameraClearFlags::SolidColor) {
            const Color bg = cam.backgroundColor();
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Colour is kept, so this camera draws over what earlier ones left; fresh depth keeps
            // their geometry from hiding its own.
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        CameraState cs;
        cs.viewProj = cam.projectionMatrix() * cam.viewMatrix();
        cs.cullViewProj = partial ? narrowed(cs.viewProj, pr) : cs.viewProj;
        const Transform& t = cam.transform();
        cs.position = t.position();
        cs.forward = t.forward();
        cs.right = t.right();
        cs.up = t.up();
        cs.ortho = cam.orthographic();
        cs.stamp = ++cameraStamp;

        std::uint32_t seq = 0;
        // collectMeshes adds the blended meshes to this list and collectSorted the rest, so it is
        // emptied once, before both.
        sortItems.clear();
        collectMeshes(cam, cs, seq);
        // Opaque meshes must be finished before the sorted pass, which blends with their colours
        // and tests against their depth.
        drawOpaque(cs);
        check("opaque meshes");
        collectSorted(cam, cs, seq);
        drawSorted(cs);
        check("sprites and particles");
        glDisable(GL_SCISSOR_TEST);
    }

    // ---------- interface ----------

    void collectUi() {
        uiVerts.clear();
        commands.clear();
        for (const UiDrawItem& item : uiItems) {
            // An empty clip hides the item completely, so it is dropped before it can cost a
            // texture upload or a command.
            if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
            if (partial) {
                const Rect r = uiItemReach(item);
                if (r.xMax() < static_cast<float>(ax0) || r.x > static_cast<float>(ax1) || r.yMax() < static_cast<float>(ay0) ||
                    r.y > static_cast<float>(ay1))
                    continue;  // wholly outside the damaged area
            }
            ++stats.uiItems;
            if (item.kind == UiDrawItem::Kind::Text) {
                DrawCommand c;
                c.kind = DrawCommand::TextDraw;
                // Points into uiItems, which is filled at the start of the frame and stays as it
                // is until the next one.
                c.ui = &item;
                c.clipped = item.clipped;
                c.clip = item.clip;
                commands.push_back(c);
                continue;
            }
            const UiImage& img = *item.image;
            const auto& sprite = img.sprite();
            // Passing true marks a texture that only the interface has used so far, which spares
            // it mipmaps.
            const GLuint tex = sprite ? texture(sprite->texture(), true) : whiteTex;
            const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
            const Rect& lr = item.localRect;
            const std::size_t before = uiVerts.size();
            // Nine-part drawing is for plain images with a border. Every other type goes through
            // fillPolygon, whose outline may cover just a part of the rect.
            if (sprite && sprite->hasBorder() && img.type() == ImageType::Simple) {
                appendSliced(item, *sprite, uv);
            } else {
                img.fillPolygon(uiPoly);
                const std::vector<Vec2>& poly = uiPoly;
                if (poly.size() < 3) continue;
            auto vertex = [&](Vec2 q) {
                SpriteVertex v{};
                // The polygon's points are fractions of the rect, so the same q gives the position
                // within the rect and the place in the sprite's uv. A partly filled image thus
                // cuts the picture off instead of squeezing it.
                const Vec3 s = item.localToScreen.multiplyPoint({lr.x + q.x * lr.width, lr.y + q.y * lr.height, 0});
                v.pos[0] = s.x, v.pos[1] = s.y, v.pos[2] = 0;
                v.tile[0] = uv.x + q.x * uv.width;
                v.tile[1] = uv.y + q.y * uv.height;
                setColor(v, item.color);
                return v;
            };
            // A convex quad or a fan around the first point.
            for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
                // A polygon of n points gives n - 2 triangles, so a quad gives 6 vertices and five
                // points give 9. A fan is correct as long as the whole outline is visible from its
                // first point.
                uiVerts.push_back(vertex(poly[0]));
                uiVerts.push_back(vertex(poly[k]));
                uiVerts.push_back(vertex(poly[k + 1]));
            }
            }
            const std::size_t added = uiVerts.size() - before;
            DrawCommand* last = commands.empty() ? nullptr : &commands.back();
            // Only neighbours in the list are joined, which keeps the painting order. The clip
            // must be equal too, as the scissor is set once per command.
            if (last && last->kind == DrawCommand::Triangles && last->texture == tex && last->clipped == item.clipped &&
                (!item.clipped || last->clip == item.clip)) {
                last->count += added;
            } else {
                DrawCommand c;
                c.kind = DrawCommand::Triangles;
                c.texture = tex;
                c.first = before;
                c.count = added;
                c.clipped = item.clipped;
                c.clip = item.clip;
                commands.push_back(c);
            }
        }
        if (!uiVerts.empty()) {
            upload(uiStream, uiVerts.data(), uiVerts.size() * sizeof(SpriteVertex));
        }
    }

    // Nine quads: corners keep the border's size (1 pixel of the sprite = 1 canvas unit, shrunk
    // evenly when the rect is smaller than two borders), edges stretch one way, the middle both.
    void appendSliced(const UiDrawItem& item, const Sprite& sprite, const Rect& uv) {
        const Rect& lr = item.localRect;
        const Vec4 b = sprite.border();
        const Rect px = sprite.rect();
        // When both borders do not fit, they shrink by the same factor. Borders of 10 and 30 in a
        // width of 20 give 0.5, so the corners are 5 and 15 wide and the middle vanishes. The test
        // for a positive sum also avoids a division by zero.
        const float sx = (b.x + b.z) > lr.width && (b.x + b.z) > 0 ? lr.width / (b.x + b.z) : 1.0f;
        const float sy = (b.y + b.w) > lr.height && (b.y + b.w) > 0 ? lr.height / (b.y + b.w) : 1.0f;
        const float xs[4] = {lr.x, lr.x + b.x * sx, lr.xMax() - b.z * sx, lr.xMax()};
        const float ys[4] = {lr.y, lr.y + b.y * sy, lr.yMax() - b.w * sy, lr.yMax()};
        // Texture coordinates per pixel of the sprite. They turn the border's widths into uv
        // steps; the uv borders are not scaled by sx and sy, so a shrunken corner still shows its
        // complete picture.
        const float du = px.width > 0 ? uv.width / px.width : 0, dv = px.height > 0 ? uv.height / px.height : 0;
        const float us[4] = {uv.x, uv.x + b.x * du, uv.xMax() - b.z * du, uv.xMax()};
        const float vs[4] = {uv.y, uv.y + b.y * dv, uv.yMax() - b.w * dv, uv.yMax()};
        // Corner (i, j) of the 4 x 4 grid made by the positions above, with its matching texture
        // coordinate.
        auto vertex = [&](int i, int j) {
            SpriteVertex v{};
            const Vec3 s = item.localToScreen.multiplyPoint({xs[i], ys[j], 0});
            v.pos[0] = s.x, v.pos[1] = s.y, v.pos[2] = 0;
            v.tile[0] = us[i];
            v.tile[1] = vs[j];
            setColor(v, item.color);
            return v;
        };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Skips cells without area: a border of 0 on one side, or a middle used up by
                // shrunken borders.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                uiVerts.push_back(vertex(i, j));
                uiVerts.push_back(vertex(i, j + 1));
                uiVerts.push_back(vertex(i + 1, j + 1));
                uiVerts.push_back(vertex(i, j));
                uiVerts.push_back(vertex(i + 1, j + 1));
                uiVerts.push_back(vertex(i + 1, j));
            }
    }

    // The scissor for pixels x0..x1, y0..y1, narrowed to the damaged area on a partial frame.
    void scissor(int x0, int y0, int x1, int y1) {
        // Taking the inner edge on each side intersects the two rectangles. If they do not meet,
        // the size would be negative, which GL rejects as an error, so it is held at 0 and nothing
        // is drawn.
        if (partial) {
            x0 = std::max(x0, ax0), y0 = std::max(y0, ay0);
            x1 = std::min(x1, ax1), y1 = std::min(y1, ay1);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }

    void setClip(bool clipped, const Rect& clip) {
        if (!clipped) {
            // Unclipped items still have to stay inside the damaged area on a partial frame.
            // Drawing outside it would blend them a second time over pixels that were not cleared.
            if (partial)
                scissor(ax0, ay0, ax1, ay1);
            else
                glDisable(GL_SCISSOR_TEST);
            return;
        }
        // Rounded outwards so that pixels touched in part are kept: 10.3 to 20.1 becomes 10 to 21.
        const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
        const int x1 = static_cast<int>(std::ceil(clip.xMax())), y1 = static_cast<int>(std::ceil(clip.yMax()));
        scissor(x0, y0, x1, y1);
    }

    void drawUi() {
        collectUi();
        glViewport(0, 0, width, height);
        // Interface items cover each other in list order, so depth left by the cameras must not
        // hide them. Culling is off as well, since a flipped or turned item may wind either way.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // One unit is one pixel with the origin at the lower left, matching the screen positions
        // collectUi stored in the vertices.
        const Mat4 screen = Mat4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
        for (const DrawCommand& c : commands) {
            setClip(c.clipped, c.clip);
            if (c.kind == DrawCommand::Triangles) {
                glUseProgram(spriteProgram);
                glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, screen.m);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, c.texture);
                glBindVertexArray(uiVao);
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
                ++stats.drawCalls;
            } else if (c.kind == DrawCommand::TextDraw) {
                auto found = texts.find(c.ui->text);
                if (found == texts.end()) continue;
                drawText(found->second, screen * c.ui->localToScreen, c.ui->color);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        check("interface");
    }

    // ---------- frame ----------

    void render(Engine& engine, int w, int h, bool whole) {
        if (!ready || w <= 0 || h <= 0) return;
        // Must come before ensureTarget, which takes over the new size and would hide the
        // difference.
        if (!hasTarget || w != width || h != height) damage.invalidate();  // a new target holds no picture
        if (!ensureTarget(w, h)) return;
        // Counted before anything is looked up, because cache entries note this number as their
        // last use. Frames that end up skipped count as well.
        ++frame;
        stats = FrameStats{};
        // Folded into an hour before narrowing to float, which would lose fine steps at large
        // values: 3605 seconds become 5.
        time = static_cast<float>(std::fmod(engine.time().unscaledTime, 3600.0));

        // Text geometry first, so the atlas has every glyph of the frame before anything draws.
        UiRegistry::instance().collectDrawList(uiItems);
        for (const UiDrawItem& item : uiItems)
            if (item.kind == UiDrawItem::Kind::Text) textEntry(*item.text);
        for (WorldText* wt : WorldText::all())
            if (const Text* t = wt->text(); t && t->enabled() && !t->text().empty()) textEntry(*t);
        if (!RenderRegistry::instance().numberGrids().empty()) numberGrids.prepare(atlas);
        warmGlyphs();
        atlas.prepare();
        check("text set-up");
        // An atlas that started over moved every glyph.
        if (atlas.generation() != atlasGeneration) damage.invalidate();
        atlasGeneration = atlas.generation();
        Camera::all(cameras);

        // Without tracking, every frame is drawn in full.
        FrameDamage::Result todo{FrameDamage::Kind::Full, {0, 0, w, h}};
        if (trackChanges) {
            // Runs even if the caller asked for a whole frame; its answer is replaced afterwards,
            // so the tracker has still seen this frame when the next one is compared.
            todo = damage.update(cameras, uiItems, w, h);
            if (whole) todo = {FrameDamage::Kind::Full, {0, 0, w, h}};
        }
        counters.pixelsFramed += static_cast<double>(w) * h;
        // Nothing changed: the target keeps its picture and the frame ends before any draw. The
        // text geometry above has been refreshed all the same, so texts on screen do not grow old
        // in the cache while the picture stands still.
        if (todo.kind == FrameDamage::Kind::None) {
            ++counters.skipped;
            return;
        }
        partial = todo.kind == FrameDamage::Kind::Partial;
        wholeSinceGc = wholeSinceGc || !partial;
        ax0 = todo.area.x, ay0 = todo.area.y, ax1 = todo.area.x + todo.area.width, ay1 = todo.area.y + todo.area.height;
        stats.drawn = true;
        stats.partial = partial;
        stats.pixelsDrawn = todo.area.pixels();
        ++(partial ? counters.partial : counters.full);
        counters.pixelsDrawn += static_cast<double>(stats.pixelsDrawn);
        // Several frames may be drawn before one is presented, so the areas are joined into one
        // box around them. An empty box is replaced and not extended, or it would stretch every
        // area to the pixel at 0, 0.
        if (px1 <= px0 || py1 <= py0) {
            px0 = ax0, py0 = ay0, px1 = ax1, py1 = ay1;
        } else {
            px0 = std::min(px0, ax0), py0 = std::min(py0, ay0);
            px1 = std::max(px1, ax1), py1 = std::max(py1, ay1);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, target());
        glViewport(0, 0, w, h);
        if (partial)
            scissor(ax0, ay0, ax1, ay1);
        else
            glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        // Clears the damaged area to black, including parts no camera covers. Everything that
        // reaches into the area is then drawn again, so blended pieces do not build up on their
        // earlier picture.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);

        collectLights();
        for (Camera* cam : cameras) drawCamera(*cam);
        drawUi();
        // Reset so that a scissor set outside a frame is not narrowed to an old area.
        partial = false;
        glBindVertexArray(0);
        glUseProgram(0);
        // Engine frames count too: a headless run renders only for screen captures, and GPU copies
        // of textures long gone would otherwise pile up between the rare rendered frames.
        const std::uint64_t engineFrame = engine.time().frameCount;
        // The modulo alone could be missed, since a skipped frame also advances the count but
        // returns earlier. The distance in engine frames catches up at the next frame drawn.
        if (frame % kGcInterval == 0 || engineFrame - lastGcEngineFrame >= kGcInterval) {
            collectGarbage();
            lastGcEngineFrame = engineFrame;
        }
        check("frame end");
    }

    // Drops GPU copies of resources the model no longer has.
    void collectGarbage() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                freeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        // Batches nothing has drawn since the last sweep, a whole frame included: their materials or
        // meshes are gone (a scene left) or out of sight. Partial frames skip what is off their area.
        if (wholeSinceGc) {
            for (auto it = batchIndex.begin(); it != batchIndex.end();) {
                Batch& b = batches[it->second];
                // Not filled since the last sweep. The matrix memory is released and the key
                // forgotten, but the slot stays in the vector: removing it would shift the
                // positions stored for other keys. Empty slots go when collectMeshes clears the
                // whole list.
                if (b.pass <= lastGcPass) {
                    // Swapping with an empty vector gives the memory back, which clear() would not
                    // do.
                    std::vector<Mat4>().swap(b.matrices);
                    it = batchIndex.erase(it);
                } else {
                    ++it;
                }
            }
            lastGcPass = collectPass;
            wholeSinceGc = false;
        }
        numberGrids.collectGarbage(RenderRegistry::instance().numberGrids());
        for (auto it = texts.begin(); it != texts.end();) {
            // frame is at least lastUsed, so the unsigned difference cannot wrap. A text that
            // comes back later is simply built again.
            if (frame - it->second.lastUsed > kGcInterval) {
                freeText(it->second);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Deletes GL objects, so the context they were made in must still be current when the renderer is
// destroyed.
GlRenderer::~GlRenderer() { impl_->destroy(); }

bool GlRenderer::init(std::string& error) { return impl_->init(error); }
bool GlRenderer::ready() const { return impl_->ready; }

void GlRenderer::render(Engine& engine, int width, int height, bool whole) { impl_->render(engine, width, height, whole); }
void GlRenderer::setTrackChanges(bool on) {
    // While tracking was off, the tracker was not shown the frames, so its picture of the target
    // is out of date. The first tracked frame is therefore drawn in full.
    if (on && !impl_->trackChanges) impl_->damage.invalidate();
    impl_->trackChanges = on;
}
bool GlRenderer::trackChanges() const { return impl_->trackChanges; }
void GlRenderer::drawIntoWindow(bool on) {
    if (on == impl_->intoWindow) return;
    impl_->intoWindow = on;
    // Makes the next render treat the target as new, which invalidates the damage and draws
    // everything. Until then present and readPixels have nothing to work with and return empty or
    // false.
    impl_->hasTarget = false;  // the other target holds another frame, or none
}
const DrawCounters& GlRenderer::counters() const { return impl_->counters; }

// Copies the finished frame to the window and returns the area that was shown, empty if there was
// nothing to show. With onlyChanged and equal sizes, it is the box joined up by render since the
// last call; otherwise it is the whole window.
FrameDamage::Area GlRenderer::present(int targetWidth, int targetHeight, bool onlyChanged) {
    Impl& d = *impl_;
    if (!d.ready || !d.hasTarget || d.width <= 0) return {};
    const bool same = targetWidth == d.width && targetHeight == d.height;
    FrameDamage::Area area{0, 0, targetWidth, targetHeight};
    if (onlyChanged && same) area = {d.px0, d.py0, std::max(0, d.px1 - d.px0), std::max(0, d.py1 - d.py0)};
    // Reset once the area has been read, so the next present reports what is drawn from here on.
    // It happens even if the area turns out empty.
    d.px0 = d.py0 = d.px1 = d.py1 = 0;
    if (area.width <= 0 || area.height <= 0) return {};
    if (d.intoWindow) return area;  // the frame is in the window's buffer already
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes the area is copied pixel for pixel. At another size the whole frame is
    // stretched with a linear filter, since a changed box would not land on whole window pixels.
    if (same)
        glBlitFramebuffer(area.x, area.y, area.x + area.width, area.y + area.height, area.x, area.y, area.x + area.width,
                          area.y + area.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else
        glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The blit split the read and draw bindings; this points both back at the renderer's own
    // frame.
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    d.check("present");
    return area;
}

// Copies a rectangle of the last frame into out as RGBA. The rect is widened to whole pixels and
// cut to the frame, so the image may be smaller than asked. Returns false, with out untouched,
// when there is no frame or nothing of the rect lies inside it.
bool GlRenderer::readPixels(Rect rect, Image& out) {
    Impl& d = *impl_;
    if (!d.ready || !d.hasTarget || d.width <= 0) return false;
    const int x0 = std::clamp(static_cast<int>(std::floor(rect.x)), 0, d.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(rect.y)), 0, d.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(rect.xMax())), 0, d.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(rect.yMax())), 0, d.height);
    if (x1 <= x0 || y1 <= y0) return false;
    const int w = x1 - x0, h = y1 - y0;
    auto read = [&](std::span<std::uint8_t> bytes) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.target());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL returns the lowest row first and waits for pending drawing to finish, so calling this
        // every frame costs time.
        glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        d.check("read pixels");
        // The frame has no meaningful alpha; a copy is opaque like the screen it shows.
        for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
    };
    // A copy of the same size goes into the image's own memory (a probe read every frame allocates nothing).
    if (out.width() == w && out.height() == h && out.format() == PixelFormat::RGBA32) {
        read(out.bytesForWriting());
        out.apply();
        return true;
    }
    // Widened to size_t before multiplying, so the byte count of a large frame is not computed in
    // int.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    read(bytes);
    auto img = Image::fromBytes(w, h, PixelFormat::RGBA32, std::move(bytes));
    if (!img) return false;
    out = std::move(*img);
    return true;
}

int GlRenderer::frameWidth() const { return impl_->width; }
int GlRenderer::frameHeight() const { return impl_->height; }
// Belongs to the latest render call that got past its size checks; the numbers start over each
// time, and a skipped frame leaves drawn unset.
const FrameStats& GlRenderer::stats() const { return impl_->stats; }
// init sets this flag from the build type, so a choice made before init is overwritten; call it
// afterwards.
void GlRenderer::setCheckErrors(bool on) { impl_->checkErrors = on; }
int GlRenderer::errorCount() const { return impl_->errorCount; }
const std::string& GlRenderer::firstError() const { return impl_->firstError; }

}  // namespace pg::gl
