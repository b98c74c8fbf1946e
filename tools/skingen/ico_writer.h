// Writes Windows icon files (.ico) holding several sizes of one picture, each as a 32-bit
// bottom-up DIB with its AND mask, the form every icon reader accepts.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace zk::skingen {

// The bytes of an .ico file with one entry per image (each at most 256 x 256, in the order given).
// Empty when an image is null or too large.
std::vector<uint8_t> EncodeIco(const std::vector<QImage>& images);

}  // namespace zk::skingen
