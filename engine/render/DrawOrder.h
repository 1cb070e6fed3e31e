#pragma once
// Internal to engine/render: one creation counter for everything that draws, so that equal sorting
// orders keep creation order across sprite renderers and particle systems alike.
#include <cstdint>

namespace tt::render_detail {
uint64_t NextCreationIndex();
}
