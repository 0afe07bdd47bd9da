#pragma once

#include <cstdint>
#include <vector>

namespace Boltfall {

/// The game's icon, drawn rather than stored: a hex bolt head on a rounded tile. The window shows
/// it and tools/icon writes it as the installed PNGs, so both are always the same picture.
///
/// Returns `size` x `size` RGBA pixels (8 bits each, straight alpha), top row first; each pixel
/// averages SamplesPerAxis^2 samples so the edges are smooth at every size.
std::vector<std::uint8_t> DrawGameIcon(int size);

/// Samples per pixel along each axis.
inline constexpr int IconSamplesPerAxis = 4;

}  // namespace Boltfall
