// A small PNG writer for captures: uncompressed deflate blocks, no library.
#pragma once

#include <string>

#include "platform/display_image.h"

namespace velm {

bool WritePng(const std::string& path, const RgbImage& image);

}  // namespace velm
