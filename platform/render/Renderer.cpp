#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/render/Bytes.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshData.h"

namespace cbx::render {
namespace {

bool isSymbolMesh(Mesh mesh) { return mesh == Mesh::Sphere; }

#ifdef __EMSCRIPTEN__
constexpr bool kNewTexturesAreBlank = true; // WebGL clears every new texture
#else
constexpr bool kNewTexturesAreBlank = false;
#endif

float luminance(glm::vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Whether a quad in the world lies wholly beyond one side of the view (nothing of it is seen).
bool outsideView(const glm::mat4& viewProjection, std::initializer_list<Vec3> corners) {
    bool left = true, right = true, below = true, above = true, behind = true;
    for (const Vec3& corner : corners) {
        const glm::vec4 p = viewProjection * glm::vec4(corner, 1.0f);
        left = left && p.x < -p.w;
        right = right && p.x > p.w;
        below = below && p.y < -p.w;
        above = above && p.y > p.w;
        behind = behind && p.w <= 0.0f;
    }
    return left || right || below || above || behind;
}

// Whether a rectangle in pixels lies wholly off a screen of `screen` pixels.
bool offScreen(Vec2 min, Vec2 max, Vec2 screen) {
    return max.x <= 0.0f || max.y <= 0.0f || min.x >= screen.x || min.y >= screen.y;
}

// A linearly filtered, edge-clamped texture of tightly packed bytes.
GLuint uploadTexture(GLint internalFormat, GLenum format, int width, int height,
                     const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

} // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::startPrograms() {
    meshes_.startProgram();
    batch_.startProgram();
    glFlush(); // on their way now, not at the next question
}

bool Renderer::init(std::string& error) {
    if (!meshes_.init(error) || !batch_.init(error))
        return false;
    madeOnContext_ = true;
    if (font_.loaded()) {
        fontTexture_ = {};
        setFont({}); // re-upload the atlas already baked
    }
    ready_ = true;
    return true;
}

bool Renderer::setFont(std::vector<std::uint8_t> ttf) {
    if (!ttf.empty() && !font_.load(std::move(ttf)))
        return false;
    if (!font_.loaded())
        return false;
    if (madeOnContext_) { // a context is there to upload to
        // Glyphs are drawn into the atlas as texts first use them (sendNewGlyphs). WebGL
        // starts a texture blank, so a new font sends nothing yet; elsewhere a new texture's
        // bytes are undefined, and after a lost context the glyphs drawn so far must go again.
        int x = 0, y = 0, width = 0, height = 0;
        font_.takeChangedArea(x, y, width, height); // all of it goes now
        const int size = font_.atlasSize();
        const bool blank = kNewTexturesAreBlank && !font_.anyDrawn();
        fontTexture_ = {
            uploadTexture(GL_R8, GL_RED, size, size, blank ? nullptr : font_.atlas().data()), true,
            size, size};
    }
    return true;
}

void Renderer::sendNewGlyphs() {
    int x = 0, y = 0, width = 0, height = 0;
    if (!fontTexture_.id || !font_.takeChangedArea(x, y, width, height))
        return;
    const int size = font_.atlasSize();
    glBindTexture(GL_TEXTURE_2D, fontTexture_.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Just the box drawn into, its rows read out of the whole atlas's rows (a full-width band
    // of rows was up to 1 MB a line, copied over to the GPU process before the first frame).
    glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE,
                    font_.atlas().data() + static_cast<std::size_t>(y) * size + x);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void Renderer::contextLost() {
    ready_ = false;
    madeOnContext_ = false;
    meshes_.contextLost();
    batch_.contextLost();
    fontTexture_ = {};
    pictures_.contextLost();
    symbols_ = {};
    symbolsMade_ = 0;
}

const Texture& Renderer::symbol(int index, Vec2& uv0, Vec2& uv1) {
    // A row of cells with a clear pixel around each symbol, so that filtering at a cell's edge
    // reads only clear pixels, as at the edge of a texture of its own.
    constexpr int kSize = 64, kCell = kSize + 2;
    static_assert(kSymbolCount <= 32, "symbolsMade_ has a bit for each symbol");
    if (!symbols_.id) // filled a whole cell at a time, the clear border with it
        symbols_ = makeTexture(Image{kCell * kSymbolCount, kCell, {}});
    const int cell = ((index % kSymbolCount) + kSymbolCount) % kSymbolCount;
    if (!(symbolsMade_ & (1u << cell))) {
        const Image image = symbolImage(cell, kSize);
        Image bordered{kCell, kCell, zeroBytes(std::size_t{kCell} * kCell * 4)};
        for (int y = 0; y < kSize; ++y)
            std::copy_n(&image.rgba[std::size_t{kSize} * 4 * y], kSize * 4,
                        &bordered.rgba[(std::size_t{kCell} * (y + 1) + 1) * 4]);
        glBindTexture(GL_TEXTURE_2D, symbols_.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, cell * kCell, 0, kCell, kCell, GL_RGBA, GL_UNSIGNED_BYTE,
                        bordered.rgba.data());
        symbolsMade_ |= 1u << cell;
    }
    const float width = static_cast<float>(symbols_.width);
    const float height = static_cast<float>(symbols_.height);
    uv0 = {static_cast<float>(cell * kCell + 1) / width, 1.0f / height};
    uv1 = {static_cast<float>(cell * kCell + 1 + kSize) / width, (1.0f + kSize) / height};
    return symbols_;
}

void Renderer::renderLetterboxed(Engine& engine, Vec2 framebuffer, int left, int top, int width,
                                 int height) {
    if (!ready_)
        return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<int>(framebuffer.x), static_cast<int>(framebuffer.y));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL counts rows from the bottom.
    viewportX_ = left;
    viewportY_ = static_cast<int>(framebuffer.y) - top - height;
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewportX_, viewportY_, width, height);
    render(engine, width, height);
    glDisable(GL_SCISSOR_TEST);
    viewportX_ = viewportY_ = 0;
}

void Renderer::render(Engine& engine, int width, int height) {
    renderScaled(engine, Vec2(static_cast<float>(width), static_cast<float>(height)), width,
                 height);
}

void Renderer::renderScaled(Engine& engine, Vec2 screen, int bufferWidth, int bufferHeight) {
    if (!ready_ || bufferWidth <= 0 || bufferHeight <= 0 || screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    glViewport(viewportX_, viewportY_, bufferWidth, bufferHeight);
    Camera* camera = Camera::main(engine);
    const glm::vec4 background = camera ? camera->background : glm::vec4(0.1f, 0.12f, 0.16f, 1.0f);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch_.resetDrawCalls();
    int meshCalls = 0;
    if (camera) {
        const glm::mat4 view = camera->view();
        const glm::mat4 projection = camera->projection(screen.x / screen.y);
        meshes_.draw(engine, view, projection, camera->object().position());
        meshCalls = meshes_.drawCalls();
        drawBillboards(engine, view, projection * view);
    }
    drawUi(engine, screen);
    drawCalls_ = meshCalls + batch_.drawCalls();
}

void Renderer::drawBillboards(Engine& engine, const glm::mat4& view,
                              const glm::mat4& viewProjection) {
    const glm::mat4 inverseView = glm::inverse(view);
    const Vec3 right = glm::normalize(Vec3(inverseView[0]));
    const Vec3 up = glm::normalize(Vec3(inverseView[1]));
    const Vec3 eye = Vec3(inverseView[3]);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    batch_.begin(viewProjection);
    // Symbols sit on the front of each ball, facing the camera, hidden where the ball is.
    for (const auto& object : engine.objects()) {
        const auto* mesh = object->get<MeshRenderer>();
        if (!mesh || !mesh->visible || !mesh->enabled || !isSymbolMesh(mesh->mesh) ||
            !mesh->material || mesh->material->symbol < 0 || !object->activeInHierarchy())
            continue;
        const Vec3 centre = object->position();
        const Vec3 scale = object->lossyScale();
        const float radius =
            0.5f * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        const Vec3 toEye = glm::normalize(eye - centre);
        const Vec3 at = centre + toEye * (radius * 1.02f);
        // Large and opaque: the symbol must read at a glance on a phone.
        const float half = radius * 0.72f;
        const glm::vec4 ink = luminance(mesh->material->color) > 0.5f
                                  ? glm::vec4(0.05f, 0.05f, 0.08f, 1.0f)
                                  : glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
        // Face the eye itself, not just the view direction: off-axis balls (the dock at the
        // screen's edge) would otherwise cut their symbol into the sphere.
        const Vec3 side = glm::normalize(glm::cross(up, toEye));
        const Vec3 r = side * half, u = glm::cross(toEye, side) * half;
        // Balls out of view (gliding in from off the screen) get their symbol's picture drawn
        // when they come into view, not before the first frame.
        if (outsideView(viewProjection, {at - r + u, at + r + u, at + r - u, at - r - u}))
            continue;
        Vec2 uv0, uv1;
        const Texture& texture = symbol(mesh->material->symbol, uv0, uv1);
        batch_.quad(texture, at - r + u, at + r + u, at + r - u, at - r - u, uv0, uv1, ink);
    }
    batch_.flush();
    // Texts in the scene face the camera and stay readable over what is behind them.
    glDisable(GL_DEPTH_TEST);
    if (fontTexture_.id) {
        for (const auto& object : engine.objects()) {
            const auto* text = object->get<WorldText>();
            if (!text || !text->enabled || text->text.empty() || !object->activeInHierarchy())
                continue;
            const float bake = 64.0f;
            const float k = text->height / bake;
            // Out of view: its glyphs are drawn into the atlas when it comes into view. (A line
            // height around the line's advance holds every glyph's box.)
            const float half = font_.lineWidth(text->text, bake) * 0.5f * k + text->height;
            const Vec3 centre = object->position();
            if (outsideView(viewProjection, {centre - right * half + up * (2.0f * text->height),
                                             centre + right * half + up * (2.0f * text->height),
                                             centre + right * half - up * (2.0f * text->height),
                                             centre - right * half - up * (2.0f * text->height)}))
                continue;
            float width = 0.0f;
            const auto quads = font_.layoutLine(text->text, bake, width);
            sendNewGlyphs();
            const Vec3 origin =
                object->position() - right * (width * 0.5f * k) + up * (text->height * 0.35f);
            for (const GlyphQuad& q : quads) {
                auto at = [&](float x, float y) { return origin + right * (x * k) - up * (y * k); };
                batch_.quad(fontTexture_, at(q.x0, q.y0), at(q.x1, q.y0), at(q.x1, q.y1),
                            at(q.x0, q.y1), {q.s0, q.t0}, {q.s1, q.t1}, text->color);
            }
        }
    }
    batch_.flush();
    glDepthMask(GL_TRUE);
}

void Renderer::drawUi(Engine& engine, Vec2 screen) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    batch_.begin(glm::ortho(0.0f, screen.x, screen.y, 0.0f, -1.0f, 1.0f));
    // The same uniform scale the engine maps the pointer with: what is seen is what is hit.
    const Vec2 scale(engine.uiScreen().pixelsPerUnit);
    // Back to front in the order the engine also hit-tests in.
    for (const Object* object : engine.ui().drawOrder())
        drawUiObject(*object, scale, screen);
    drawCursor(engine, scale);
    batch_.flush();
}

void Renderer::drawUiObject(const Object& object, Vec2 scale, Vec2 screen) {
    const auto* rect = object.get<UIRect>();
    if (!rect)
        return;
    const UiRectArea area = rect->area();
    if (area.max.x <= area.min.x || area.max.y <= area.min.y)
        return; // scaled to nothing
    const Vec2 min = area.min * scale, max = area.max * scale;
    // A picture wholly off the screen (a window waiting outside it) is drawn, into the atlas
    // too, only once it comes into view.
    if (const auto* image = object.get<UIImage>();
        image && image->enabled && image->color.a > 0.0f && !offScreen(min, max, screen)) {
        const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        if (fill > 0.0f) {
            const Sprite sprite = pictures_.find(image->picture);
            if (fill >= 1.0f && isPlatePicture(image->picture))
                drawPlate(sprite, min, max, image->color);
            else
                batch_.rect(*sprite.texture, min, {min.x + (max.x - min.x) * fill, max.y},
                            sprite.at({0, 0}), sprite.at({fill, 1}), image->color);
        }
    }
    if (const auto* text = object.get<UIText>(); text && text->enabled && !text->text.empty()) {
        // A rect scaled by its object (a window popping up) scales its text with it.
        const Vec2 grown = (area.max - area.min) / glm::max(rect->size, Vec2(1e-3f));
        const float uniform = std::min(scale.x, scale.y) * std::min(grown.x, grown.y);
        drawText(text->text, text->fontSize * uniform, text->color, min, max,
                 static_cast<int>(text->align), screen);
    }
}

void Renderer::drawPlate(const Sprite& sprite, Vec2 min, Vec2 max, glm::vec4 color) {
    // Nine pieces: the corners keep their shape (round, however wide the plate), the edges
    // and the middle stretch.
    const Vec2 size = max - min;
    const float corner = std::min(size.x, size.y) * 0.3f;
    const float xs[] = {min.x, min.x + corner, max.x - corner, max.x};
    const float ys[] = {min.y, min.y + corner, max.y - corner, max.y};
    const float uv[] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            batch_.rect(*sprite.texture, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]},
                        sprite.at({uv[column], uv[row]}), sprite.at({uv[column + 1], uv[row + 1]}),
                        color);
}

void Renderer::drawText(const std::string& text, float pixelHeight, glm::vec4 color, Vec2 min,
                        Vec2 max, int align, Vec2 screen) {
    if (!fontTexture_.id || pixelHeight <= 0.0f)
        return;
    // Lines break at '\n' and, when too wide for the rectangle, between words.
    std::vector<std::string> lines;
    const float maxWidth = std::max(max.x - min.x, 1.0f);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line, word;
        std::string paragraph = text.substr(start, end - start);
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', i), paragraph.size());
            word = paragraph.substr(i, space - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && font_.lineWidth(candidate, pixelHeight) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    const float lineHeight = font_.lineHeight(pixelHeight);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = (min.y + max.y) * 0.5f - blockHeight * 0.5f;
    for (const std::string& line : lines) {
        const float advance = font_.lineWidth(line, pixelHeight);
        const float x = align == 0   ? min.x
                        : align == 2 ? max.x - advance
                                     : (min.x + max.x - advance) * 0.5f;
        // A line height around the line's box holds every glyph drawn for it.
        if (offScreen({x - lineHeight, top - lineHeight},
                      {x + advance + lineHeight, top + 2.0f * lineHeight}, screen)) {
            top += lineHeight;
            continue;
        }
        float width = 0.0f; // the same advance
        const auto quads = font_.layoutLine(line, pixelHeight, width);
        sendNewGlyphs();
        const float baseline =
            top + font_.ascent(pixelHeight) + (lineHeight - pixelHeight * 1.164f) * 0.5f;
        for (const GlyphQuad& q : quads)
            batch_.rect(fontTexture_, {x + q.x0, baseline + q.y0}, {x + q.x1, baseline + q.y1},
                        {q.s0, q.t0}, {q.s1, q.t1}, color);
        top += lineHeight;
    }
}

void Renderer::drawCursor(Engine& engine, Vec2 scale) {
    const std::string& image = engine.cursorImage();
    if (image.empty() || !pointerVisible_)
        return;
    const Vec2 at = engine.input().position();
    const float size = 72.0f * std::min(scale.x, scale.y);
    const Sprite sprite = pictures_.find(image);
    batch_.rect(*sprite.texture, at, at + Vec2(size), sprite.uv0, sprite.uv1, glm::vec4(1.0f));
}

Image Renderer::renderToImage(Engine& engine, int width, int height) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0, buffers[2] = {0, 0};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    Image image;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        render(engine, width, height);
        image = readPixels(width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &framebuffer);
    return image;
}

Image Renderer::readPixels(int width, int height) {
    Image image{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows start at the bottom; images start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &image.rgba[y * row];
        std::uint8_t* b = &image.rgba[(height - 1 - y) * row];
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    return image;
}

} // namespace cbx::render
