#pragma once
// Pictures made in code: the ball symbols (one distinct shape per colour index, so that no
// information rests on colour alone) and the UI pictures the scene names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cbx::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row 0 at the top
    std::uint8_t alphaAt(int x, int y) const {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
    }
};

inline constexpr int kSymbolCount = 10;
// Every pixel is 4 x 4 samples of its shape. `Edges` asks the shape again only along its
// edges (the same bytes, several times faster); `Every` samples each pixel, for comparing.
enum class Sampling { Edges, Every };
// White shape on transparent; symbols repeat past kSymbolCount colours.
Image symbolImage(int symbol, int size, Sampling sampling = Sampling::Edges);
// The picture for a name: the kind is chosen by words in the name (cursor, lock, coin,
// propeller, ad, ball, hand, star, ...); anything else is a rounded panel. Coloured parts are
// white or grey so that the UI colour tints them.
Image pictureImage(const std::string& name, int size, Sampling sampling = Sampling::Edges);
// A picture worked out ahead of time (the web build draws its first frame's pictures at build
// time, app/picture-bake): its name, its size and its pixels as encodePicture codes them.
struct PreparedPicture {
    const char* name;
    int size;
    const std::uint8_t* data;
    std::size_t bytes;
};
// From now on pictureImage() takes the pictures in `table` from there instead of drawing them
// (the table must outlive every later call; nullptr, 0 for none).
void usePreparedPictures(const PreparedPicture* table, std::size_t count);
// An image's pixels as its palette of RGBA colours (count, then the reds, greens, blues and
// alphas) and runs of up to 255 equal pixels, each run 2 bytes: count, colour. Empty for an
// image of more than 255 colours.
std::vector<std::uint8_t> encodePicture(const Image& image);
// The pixels back into a width x height image; false when the bytes are not exactly that.
bool decodePicture(const std::uint8_t* bytes, std::size_t size, int width, int height, Image& out);
// Plates (panels, button plates, ribbons): rounded rectangles whose corners lie in the outer
// quarter of the picture on each side, drawn in nine pieces so that wide ones keep round
// corners.
bool isPlatePicture(const std::string& name);

} // namespace cbx::render
