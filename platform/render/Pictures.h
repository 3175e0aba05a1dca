#pragma once
// Pictures made in code: the ball symbols (one distinct shape per colour index, so that no
// information rests on colour alone) and the UI pictures the scene names.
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
// Plates (panels, button plates, ribbons): rounded rectangles whose corners lie in the outer
// quarter of the picture on each side, drawn in nine pieces so that wide ones keep round
// corners.
bool isPlatePicture(const std::string& name);

} // namespace cbx::render
