#pragma once

#include <memory>
#include <string>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class Mesh;
class Texture;

// The art of the skins, drawn pixel by pixel in code: the tile textures of tile skins 0 to 8
// for the eight colours, the faces of the expression skin, the seven board backgrounds and the
// previews the skin screen shows. Made on first use and kept for the run (textures may still
// sit on a device at exit).
//
// A tile texture is laid on the tile prism by its top cap's planar uvs (the hexagon fills the
// square, corners on the left and right edges); the prism's sides read the band of the top
// rows, outside the hexagon (kSideBandRows), so each skin gives its sides their own shade.
namespace SkinArt {

inline constexpr int kTileSkinCount = 9;
inline constexpr int kBackgroundCount = 7;
inline constexpr int kExpressionSkin = 3;
inline constexpr int kTileTextureSize = 128;
inline constexpr int kSideBandRows = 6;

// The faces of the expression skin: resting, leaving a heap, being cleared.
enum class Face { Rest, Move, Clear };

// The texture of tile skin `skin` (0..8) for colour `value` (1..8); the expression skin's is its
// resting face. Null for values outside.
std::shared_ptr<Texture> TileTexture(int skin, int value);
std::shared_ptr<Texture> FaceTexture(int value, Face face);
// The board background of skin `index` (0..6; others wrap).
std::shared_ptr<Texture> Background(int index);
// Pictures for the skin screen: a cluster of three tiles of the skin, a window on the
// background with a few cells on it.
std::shared_ptr<Texture> TilePreview(int skin);
std::shared_ptr<Texture> BackgroundPreview(int index);

// Asset keys of the expression faces and of the previews, and their inverse (false when `key`
// is not one of them).
std::string FaceTextureKey(int value, Face face);
bool ParseFaceTextureKey(const std::string& key, int& value, Face& face);
inline constexpr const char* kFaceFolder = "Assets/Res/skin_textures/hex_skin_3/";
inline constexpr const char* kPreviewFolder = "Assets/Textures/SkinPreview/";
bool ParsePreviewKey(const std::string& key, bool& background, int& index);

// The skin's uv layout on a tile prism mesh: the top cap keeps its planar uvs, every other face
// reads the side band. Returns a new mesh.
std::shared_ptr<Mesh> WithSideBandUvs(const Mesh& prism);

}  // namespace SkinArt
}  // namespace hex
